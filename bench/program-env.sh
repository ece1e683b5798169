# Sourced by the benchmarks that run Calbirex on a private desktop, with a work folder as $1:
# what the programs run with, nothing from the caller's desktop session and no session bus.
mkdir -p "$1/config-dirs"
unset SESSION_MANAGER
export QT_QPA_PLATFORM=xcb XDG_CONFIG_DIRS=$1/config-dirs LANG=${LANG:-C.UTF-8}
export XDG_DATA_DIRS=$XDG_DATA_HOME:/usr/local/share:/usr/share
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/no-bus
