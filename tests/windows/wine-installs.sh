# Shared by the Windows tests that install under Wine (sourced): Wine without a
# display, the checks and their tally, fresh prefixes, starting programs as the
# updater does, and what an installation leaves behind. Needs $root and $work.

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEDEBUG=-all
# No .NET or HTML engine offers, and no menu entries on this machine's own desktop
# for the shortcuts the installers create.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

passed=0
failed=0
check() { # <description> <command...>
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "  ok    $what"
  else
    failed=$((failed + 1))
    echo "  FAIL  $what"
  fi
}
step_start=0
step() {
  step_start=$(date +%s.%N)
  echo "== $*"
}
step_done() {
  awk -v a="$step_start" -v b="$(date +%s.%N)" 'BEGIN { printf "   (%.1f s)\n", b - a }'
}
windows_path() { # a Unix path as Wine's drive Z: shows it
  local path=$1
  echo "Z:${path//\//\\}"
}

# The stand-ins of these tests, compiled into $work: orvalen-studio.exe (records each
# start; one copy marked per package kind as the installers mark it), the shell
# starter and the MSI starter.
build_stand_ins() {
  local cxx=(x86_64-w64-mingw32-g++ -std=c++20 -O2 -Wall -Wextra -Werror -municode -static
    -DUNICODE -D_UNICODE -I"$root/src")
  local here=$root/tests/windows/installers
  "${cxx[@]}" "$here/recording_app.cpp" "$root/src/app/win32/package_mark.cpp" \
    -o "$work/orvalen-studio.exe"
  local kind
  for kind in nsis msi; do
    cp "$work/orvalen-studio.exe" "$work/orvalen-studio-$kind.exe"
    "$root/scripts/mark-package-kind" "$work/orvalen-studio-$kind.exe" "$kind"
  done
  # The two starters speak UTF-16 to Windows through the host's own conversion.
  local text=("$root/src/platform/win32/system_text.cpp")
  "${cxx[@]}" "${text[@]}" "$here/shell_start.cpp" -o "$work/shell_start.exe" -lshell32
  "${cxx[@]}" "${text[@]}" "$here/msi_install.cpp" -o "$work/msi_install.exe" -lmsi
}

new_prefix() { # <name>: a fresh, booted prefix in WINEPREFIX
  export WINEPREFIX=$work/$1
  step "wineboot -i ($1)"
  "$wine" wineboot -i >/dev/null 2>&1
  # Wine's null display driver: the installers' progress windows exist, unseen, where
  # without it their creation fails for want of an X server.
  "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
  "$wineserver" -w
  step_done
}

# Runs a Windows program of this test and waits for it, then for every program it
# left running in the prefix (the application an installer started ends by itself;
# Wine then shuts down). Whatever still runs after two minutes is ended.
run_and_wait() { # <program> <argument>
  local status=0
  "$wine" "$@" || status=$?
  if ! timeout 120 "$wineserver" -w; then
    echo "    (programs still running after 120 s: ended)"
    "$wineserver" -k 2>/dev/null || true
  fi
  return "$status"
}

# Starts <program> with the parameter line <parameters> through the Windows shell, as
# the updater does (ShellExecute, one parameter line, no Unix quoting in between).
shell_start() { # <program> <parameters>
  printf '%s\n%s\n' "$1" "$2" >"$work/start.txt"
  run_and_wait "$work/shell_start.exe" "$(windows_path "$work/start.txt")"
}

# The record that the stand-in writes for one start of a copy marked <kind> with
# these arguments.
launch_record() { # <kind> <argument...>
  printf 'launch %s\n' "$1"
  shift
  local arg
  for arg in "$@"; do printf 'arg:%s\n' "$arg"; done
}

same_text() { # <file> <expected text>
  local found
  found=$(cat "$1" 2>/dev/null) || found="(no such file)"
  [ "$found" = "$2" ] || {
    echo "    expected: $(printf '%q' "$2")"
    echo "    found:    $(printf '%q' "$found")"
    return 1
  }
}

# Every file that an installer of <kind> puts in Program Files: the program as marked
# with that kind, the loader, the icon.
installed_files() { # <kind>
  local dir=$WINEPREFIX/drive_c/Program\ Files/Orvalen\ Studio
  cmp -s "$dir/orvalen-studio.exe" "$work/orvalen-studio-$1.exe" &&
    cmp -s "$dir/WebView2Loader.dll" "$WEBVIEW2_LOADER_DLL" &&
    cmp -s "$dir/orvalen-studio.ico" "$root/icons/icon.ico" &&
    cmp -s "$dir/tunnel-beta.ps1" "$root/packaging/windows/tunnel-beta.ps1"
}

# The bytes of the files in the installation folder.
installed_bytes() {
  find "$WINEPREFIX/drive_c/Program Files/Orvalen Studio" -type f -printf '%s\n' |
    awk '{ total += $1 } END { print total + 0 }'
}

# Nothing of the application left in Program Files (the stand-in's own record aside).
nothing_installed() {
  local dir=$WINEPREFIX/drive_c/Program\ Files/Orvalen\ Studio
  [ ! -e "$dir/orvalen-studio.exe" ] && [ ! -e "$dir/WebView2Loader.dll" ] &&
    [ ! -e "$dir/orvalen-studio.ico" ] && [ ! -e "$dir/tunnel-beta.ps1" ] &&
    [ ! -e "$dir/uninstall.exe" ]
}
not() { ! "$@"; }

all_users_start_menu_entry() {
  [ -s "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvalen Studio.lnk" ]
}
# Wine's msi resolves ProgramMenuFolder to the user's start menu even for a
# per-machine package (Windows takes the all-users one there).
user_start_menu_entry() {
  [ -s "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Orvalen Studio.lnk" ]
}

# A value of the NSIS installer's entry in the list of installed programs.
uninstall_value() { # <name>
  "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\com.orvalen.studio' \
    /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
  "$wineserver" -w
}

# An MSI whose summary (title, language) and product language are German, with no
# English text left of what wixl writes by default.
msi_in_german() { # <msi>
  local summary
  summary=$(msiinfo suminfo "$1") || return 1
  grep -qx "Template: x64;1031" <<<"$summary" &&
    grep -qx "Title: Installationsdatenbank" <<<"$summary" &&
    ! grep -qiE "installer database|Installation Database" <<<"$summary" &&
    msiinfo export "$1" Property | grep -qP '^ProductLanguage\t1031\r?$'
}

# The versions of Orvalen Studio in the list of installed programs, one a line.
installed_versions() {
  "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | awk '
      /^HKEY/ { name = ""; version = "" }
      /DisplayName/ { sub(/.*REG_SZ[ \t]*/, ""); name = $0 }
      /DisplayVersion/ { sub(/.*REG_SZ[ \t]*/, ""); version = $0 }
      name == "Orvalen Studio" && version != "" { print version; name = "" }'
  "$wineserver" -w
}
