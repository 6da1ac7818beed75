#!/bin/sh
# The Windows server's import list and size: it prints the DLLs the program
# imports and fails unless every one is a DLL of the system and the program stays
# within 8 MB.
#   windows_imports.sh OBJDUMP PROGRAM
set -eu
objdump="$1"
program="$2"
dlls="$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')"
size="$(stat -c %s "$program")"
echo "imports: $(echo $dlls)"
echo "size: $size bytes"
[ -n "$dlls" ]
if printf '%s\n' "$dlls" | grep -viqE '^(advapi32|bcrypt|kernel32|msvcrt|shell32|ws2_32)\.dll$'; then
  echo "imports a DLL that is not the system's"
  exit 1
fi
[ "$size" -le 8388608 ] || { echo "larger than 8 MB"; exit 1; }
