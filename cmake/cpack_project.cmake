# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE). cpack turns the file names it
# puts into an archive through the character set of the locale it finds in its environment;
# under the POSIX locale of a fresh machine it cannot name the wave file "仮.wav" and stops.
# The names in the package are UTF-8 whatever the caller's locale is, so cpack packs under
# C.UTF-8, which every Debian system has.
set(ENV{LC_ALL} C.UTF-8)
