# Shared set-up of scripts/run and scripts/test: installs the Debian packages
# the build needs when any is missing, then offers the build helper.
# Sourced, not run.

PROPOSTA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

PROPOSTA_PACKAGES=(
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
    qt6-base-dev qt6-svg-dev qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql postgresql
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-liberation2 time
    libhpdf-dev poppler-utils python3-xlrd python3-olefile unrtf libwmf-bin fonts-urw-base35
    libxlsxwriter-dev libminizip-dev libcups2-dev
)

proposta_install_packages() {
    local missing=()
    local package
    for package in "${PROPOSTA_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Instalando pacotes: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# proposta_build DIR [cmake options...]: configures (once) and builds.
proposta_build() {
    local dir=$1
    shift
    cmake -S "$PROPOSTA_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}

# proposta_build_fuzz: builds the fuzz targets (clang, sanitizers, libFuzzer)
# into build/fuzz; scripts/test and tools/fuzzar share this one build.
proposta_build_fuzz() {
    CC=clang CXX=clang++ proposta_build "$PROPOSTA_ROOT/build/fuzz" -DCMAKE_BUILD_TYPE=Debug \
        -DPROPOSTA_SANITIZE=ON -DPROPOSTA_FUZZ=ON -DPROPOSTA_TESTS=OFF -DPROPOSTA_BENCH=OFF
}

# What the sanitizers do on a finding: stop at once with a report.
proposta_sanitizer_options() {
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
}
