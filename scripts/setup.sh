# Shared set-up of scripts/run and scripts/test: installs the Debian packages
# the build needs when they are missing. Sourced, not run.

GAME_PACKAGES=(
  cmake g++ make
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libvorbis-dev libfreetype-dev pkg-config
  fonts-ipafont-gothic
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
)

missing_packages() {
  local p
  for p in "${GAME_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

ensure_packages() {
  local missing
  missing=$(missing_packages | tr '\n' ' ')
  [ -z "${missing// /}" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
  else
    echo "Some packages the game needs are missing. Install them with:" >&2
    echo "  sudo apt-get install $missing" >&2
    exit 1
  fi
}

build_jobs() { nproc 2>/dev/null || echo 2; }
