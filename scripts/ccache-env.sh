# Compiler cache settings for the build scripts (sourced from the project's root). Objects are
# shared between checkouts in different folders; the cache stays in ccache's usual folder, so a
# later run on the same machine finds it, and holds every build's objects at once.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
