# Sourced by every script that starts the game, so that nothing it starts reads or writes a
# player's own files.
#
# own_folders DIR: for the rest of the script HOME is DIR/home, and the XDG folders are
# DIR/config (the settings: DIR/config/Orvindel/settings.ini), DIR/data (the replays:
# DIR/data/Orvindel/Varnel/replays), DIR/cache and DIR/state. Makes only HOME: the others
# are there once something is written into them.
own_folders() {
  export HOME=$1/home XDG_CONFIG_HOME=$1/config XDG_DATA_HOME=$1/data XDG_CACHE_HOME=$1/cache XDG_STATE_HOME=$1/state
  mkdir -p "$HOME"
}
