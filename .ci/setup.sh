# shellcheck shell=bash
# Shared by ./play, ./test and ./bench: the packages, configuring and building. Sourced, not run.
# MARVOLT_JOBS limits how many compilers run at once (default: one per core).

marvolt_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The packages of deps/debian.txt, one per line.
marvolt_packages() {
    grep -Ev '^[[:space:]]*(#|$)' "$marvolt_root/deps/debian.txt" | awk '{print $1}'
}

marvolt_is_debian12() {
    [[ -r /etc/os-release ]] || return 1
    # shellcheck disable=SC1091
    (. /etc/os-release && [[ ${ID:-} == debian && ${VERSION_ID:-} == 12 ]])
}

# Installs what deps/debian.txt lists and this Debian 12 lacks; elsewhere names the packages and stops.
marvolt_install_packages() {
    local packages missing=() package
    mapfile -t packages < <(marvolt_packages)
    if ! marvolt_is_debian12; then
        echo "Marvolt is set up automatically on Debian 12 only. On this system, install the equivalents of" >&2
        echo "these Debian 12 packages, then build with: cmake --preset release && cmake --build --preset release" >&2
        printf '  %s\n' "${packages[@]}" >&2
        exit 1
    fi
    for package in "${packages[@]}"; do
        if [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) != "install ok installed" ]]; then
            missing+=("$package")
        fi
    done
    ((${#missing[@]} == 0)) && return 0
    echo "Installing ${#missing[@]} missing Debian packages: ${missing[*]}"
    local sudo=()
    if ((EUID != 0)); then
        echo "This needs administrator rights, so it runs: sudo apt-get install ${missing[*]}"
        sudo=(sudo)
        [[ -n ${CI:-} ]] && sudo=(sudo -n)
    fi
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}

# marvolt_build PRESET [TARGET...]: configures (quietly, unless it fails) and builds, showing ninja's progress.
# With MARVOLT_KEEP_GOING set, a failed step does not stop the others.
marvolt_build() {
    local preset=$1
    shift
    local log="$marvolt_root/build/configure-$preset.log"
    mkdir -p "$marvolt_root/build"
    echo "Configuring the $preset build"
    if ! (cd "$marvolt_root" && cmake --preset "$preset" >"$log" 2>&1); then
        cat "$log" >&2
        echo "Configuring the $preset build failed (log: $log)" >&2
        return 1
    fi
    echo "Building the $preset build"
    local args=(--build --preset "$preset")
    [[ -n ${MARVOLT_JOBS:-} ]] && args+=(--parallel "$MARVOLT_JOBS")
    (($# > 0)) && args+=(--target "$@")
    [[ -n ${MARVOLT_KEEP_GOING:-} ]] && args+=(-- -k 0)
    (cd "$marvolt_root" && cmake "${args[@]}")
}

# marvolt_has_target PRESET TARGET: the configured build has that target (the asset bake, for one).
marvolt_has_target() {
    ninja -C "$marvolt_root/build/$1" -t targets all 2>/dev/null | grep -q "^$2:"
}

# Mesa's driver, which EGL loads and unloads, leaves allocations that the leak checker can no longer
# trace once it is unloaded. Kept loaded for the whole process (it is one file under every driver name),
# they stay reachable, and the check stays whole for our code.
marvolt_sanitizer_preload() {
    local runtime driver
    runtime=$(c++ -print-file-name=libasan.so)
    driver=/usr/lib/$(c++ -dumpmachine)/dri/swrast_dri.so
    [[ -f $runtime && -f $driver ]] && echo "$runtime:$driver"
    return 0
}
