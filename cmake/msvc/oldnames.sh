#!/bin/sh
# Makes oldnames.lib: oldnames.sh LLVM_READOBJ LLVM_DLLTOOL UCRTBASE.DLL OUT.lib. Every export
# "_name" of the runtime DLL whose plain "name" it does not export also answers to "name".
set -eu
readobj=$1 dlltool=$2 dll=$3 out=$4
def=$out.def
{
    echo "LIBRARY $(basename "$dll")"
    echo "EXPORTS"
    "$readobj" --coff-exports "$dll" | awk '
        /^ *Name:/ { names[$2] = 1 }
        END {
            for (name in names) {
                if (name !~ /^_[a-z][a-z0-9_]*$/ || name ~ /^__/) continue
                plain = substr(name, 2)
                if (!(plain in names)) print "  " plain "=" name
            }
        }' | sort
} >"$def"
"$dlltool" -m i386:x86-64 -d "$def" -l "$out"
