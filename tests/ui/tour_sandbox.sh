# Sourced by the window tours: a throwaway home in "$root" (the XDG folders
# the installer uses), the demo package served by package-server, and a
# collector. Sets `url` (the package server) and `collector`, and adds both
# servers to `pids` for the caller's cleanup.
export HOME="$root/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_DOCUMENTS_DIR="$HOME/Documents" XDG_RUNTIME_DIR="$root/run" TMPDIR="$root/tmp"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_DOCUMENTS_DIR" "$TMPDIR" "$root/packages"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
cp "$bin/demo-package" "$root/packages/Velmora_setup.exe"

listening_url() {
  for _ in $(seq 1 100); do
    found=$(sed -n 's/^listening on \(http:[^ ]*\).*/\1/p' "$1")
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
"$bin/package-server" --root "$root/packages" --port 0 --rate 700000 >"$root/server.log" 2>&1 &
pids+=($!)
"$bin/collector" --port 0 --output "$root/records.jsonl" >"$root/collector.log" 2>&1 &
pids+=($!)
url=$(listening_url "$root/server.log")
collector=$(listening_url "$root/collector.log")
