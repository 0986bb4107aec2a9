#!/usr/bin/env bash
# Installs the Debian 12 packages that the build and the tests need; with the argument
# "fuzz", also those of the fuzzing run.
# Works as root or through sudo; does nothing when everything is there.
set -euo pipefail

BUILD_PACKAGES=(
    g++ cmake ninja-build pkg-config git ccache lld
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-base-private-dev qt6-charts-dev qt6-serialport-dev qt6-httpserver-dev
    qt6-websockets-dev
    qt6-5compat-dev qt6-multimedia-dev qt6-tools-dev qt6-webengine-dev libqt6sql6-sqlite libqt6svg6
    libqt6opengl6-dev libxkbcommon-dev
    libsqlite3-dev libusb-1.0-0-dev libxlsxwriter-dev libminizip-dev libseccomp-dev
    libsndfile1-dev libcurl4-openssl-dev libcpp-httplib-dev fonts-wqy-microhei
    libphonenumber-dev libprotobuf-dev libicu-dev zlib1g-dev espeak-ng libespeak-ng-dev sox
    fonts-ocr-b
    qt6-translations-l10n breeze-icon-theme adwaita-icon-theme
)
TEST_PACKAGES=(
    libspandsp-dev libbcg729-dev poppler-utils xvfb xauth valgrind
    unzip zbar-tools python3-xlwt
)
# libFuzzer comes with clang.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
wanted=("${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}")
if [ "${1:-}" = fuzz ]; then
    wanted+=("${FUZZ_PACKAGES[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
