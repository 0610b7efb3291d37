# Sourced by the package tests, with src set to the source tree: need_tools, build_tags
# (lintian_build_tags.sh), and the names cpack gives the packages: version (the project's)
# and arch (this machine's Debian architecture).
. "$src/scripts/lib/need_tools.sh"
. "$src/tests/scripts/lib/lintian_build_tags.sh"
version=$(sed -n 's/^project(Varnel VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
arch=$(dpkg --print-architecture)
