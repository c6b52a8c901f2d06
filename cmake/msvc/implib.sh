#!/bin/sh
# Makes an import library for a DLL from the DLL's own export table:
#   implib.sh LLVM_READOBJ LLVM_DLLTOOL DLL OUT.lib [NAME...]
# With NAMEs, only those exports are in it. An export whose address lies in a section that is not
# executable is data (marked DATA, so that only its __imp_ pointer is defined); forwarded exports
# are functions.
set -eu
readobj=$1 dlltool=$2 dll=$3 out=$4
shift 4
def=$out.def
{
    echo "LIBRARY $(basename "$dll")"
    echo "EXPORTS"
    { "$readobj" --sections "$dll"; echo "==EXPORTS=="; "$readobj" --coff-exports "$dll"; } | awk -v only="$*" '
        BEGIN { n = split(only, list, " "); for (i = 1; i <= n; i++) wanted[list[i]] = 1 }
        /^==EXPORTS==$/ { exports = 1; next }
        !exports && /^ *Section \{/ { s++; exec[s] = 0 }
        !exports && /^ *VirtualSize:/ { size[s] = hex($2) }
        !exports && /^ *VirtualAddress:/ { start[s] = hex($2) }
        !exports && /IMAGE_SCN_MEM_EXECUTE/ { exec[s] = 1 }
        exports && /^ *Name:/ { name = $2 }
        exports && /^ *RVA:/ {
            rva = hex($2); data = 1
            for (i = 1; i <= s; i++) if (rva >= start[i] && rva < start[i] + size[i]) data = !exec[i]
            emit(name, data)
        }
        exports && /^ *ForwardedTo:/ { emit(name, 0) }
        function hex(text,    value, i, c) {
            text = tolower(text); sub(/^0x/, "", text); value = 0
            for (i = 1; i <= length(text); i++) value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
            return value
        }
        function emit(symbol, isData) {
            if (n > 0 && !(symbol in wanted)) return
            print "  " symbol (isData ? " DATA" : "")
        }'
} >"$def"
"$dlltool" -m i386:x86-64 -d "$def" -l "$out"
