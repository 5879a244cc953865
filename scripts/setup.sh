# Sourced by ./play and ./test.

# install_packages SECTION...: makes sure that the packages in those sections of packages.txt are there.
install_packages() {
  local wanted missing=() package
  wanted=$(awk -v sections=" $* " '
    /^\[/ { on = index(sections, " " substr($0, 2, length($0) - 2) " "); next }
    on && /^[a-z0-9]/' packages.txt)

  if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
    command -v clang++-19 >/dev/null && command -v cmake >/dev/null && command -v ninja >/dev/null && return
    echo "This system has no apt. Please install its counterparts of these Debian 12 packages, then try again:" >&2
    xargs <<<"$wanted" | fold -sw 100 >&2
    return 1
  fi

  local installed
  installed=$(dpkg-query -W -f '${db:Status-Status} ${Package}\n' | awk '$1 == "installed" { print $2 }')
  for package in $wanted; do
    grep -qxF "$package" <<<"$installed" || missing+=("$package")
  done
  ((${#missing[@]})) || return 0

  local as_root=()
  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null; then
      echo "Some packages are missing, and there is no sudo. As root, run: apt-get install ${missing[*]}" >&2
      return 1
    fi
    as_root=(sudo)
  fi
  echo "Installing ${missing[*]}"
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# build PRESET [TARGET...]
build() {
  local preset=$1
  shift
  [[ -f build/$preset/build.ninja ]] || cmake --preset "$preset" --log-level WARNING
  # Huge pages make the compiler about a third faster.
  GLIBC_TUNABLES=glibc.malloc.hugetlb=1:glibc.malloc.top_pad=16777216 cmake --build --preset "$preset" ${1:+--target "$@"}
}
