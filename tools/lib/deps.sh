# Installs the Debian packages named on the command line that are missing.
# Sourced by the tools of tools/ that install what they need.
zw_install_missing() {
  local missing=()
  for pkg in "$@"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}
ZW_BUILD_PACKAGES=(g++ cmake make pkg-config libsdl2-dev libpng-dev zlib1g-dev)
ZW_TEST_PACKAGES=(libgtest-dev libgmock-dev xvfb xauth xdotool x11-utils imagemagick openbox)
# tools/fuzz: clang and its runtime libraries (libFuzzer and the sanitizers).
ZW_FUZZ_PACKAGES=(clang libclang-rt-dev)
# tools/package-check: builds the .deb with CPack (dpkg-shlibdeps, file), checks it, installs it.
ZW_PACKAGE_PACKAGES=(dpkg-dev file lintian appstream desktop-file-utils)
# tools/format: the formatter the committed .clang-format is written for.
ZW_FORMAT_PACKAGES=(clang-format)
