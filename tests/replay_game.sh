# Sourced by the replay tests: game [KEY] prints a scenario of one game from the title
# to the return there, with Start confirmed while KEY is held too (X: ship B).
# Fire, the laser, a move, the pause with Z still held, quit, the results, the title.
game() {
  local release=""
  [ -n "$1" ] && release="up $1"
  cat <<EOF
wait screen title
wait flips 2
down Z $1
wait screen stage
$release
wait flips 20
down C
wait flips 15
up C
wait flips 100
down LEFT
wait flips 30
up LEFT
wait flips 200
down V
wait screen pause
# Z held into the pause: the fire cooldown the next game starts with is not 0.
expect fireCooldown > 0
up V Z
EOF
  quit_from_pause
}

# quit_from_pause prints the end of a game from the pause, its keys let go: Escape, the
# results, and back to the title, where the replay is written.
quit_from_pause() {
  cat <<EOF
wait ms 200
down ESC
wait screen results
up ESC
wait ms 300
down Z
wait ms 100
up Z
wait screen title 3000
EOF
}


# replay_score FILE prints the score that a replay's file name carries, without its
# leading zeros.
replay_score() { basename "$1" .replay | sed 's/.*_//; s/^0*\([0-9]\)/\1/'; }
