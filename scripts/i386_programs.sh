# Sourced by the Windows scripts: can this machine start 32-bit x86 programs,
# and with them 32-bit Wine?
#
# A binfmt_misc registration takes a program before the kernel's own loader
# does, so while one exists for 32-bit programs, a program that starts says
# nothing about the kernel itself.

binfmt=/proc/sys/fs/binfmt_misc
# The 32-bit program that a 32-bit Windows build needs anyway.
wine32_loader=/usr/lib/wine/wine

# The names of the enabled binfmt_misc registrations for 32-bit x86 ELF programs.
i386_registrations() {
  [ "$(cat "$binfmt/status" 2>/dev/null)" = enabled ] || return 0
  for entry in "$binfmt"/*; do
    case ${entry##*/} in register | status) continue ;; esac
    # The ELF magic with class 1 (32-bit), and machine 3 (x86) at byte 18.
    if grep -qx enabled "$entry" && grep -q '^magic 7f454c4601.\{26\}0300' "$entry"; then
      echo "${entry##*/}"
    fi
  done
}

kernel_starts_i386() {
  [ -z "$(i386_registrations)" ] && "$wine32_loader" --version >/dev/null 2>&1
}
