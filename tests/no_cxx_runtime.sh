#!/bin/sh
# The program needs nothing of the C++ runtime's exceptions, heap strings
# or demangler (it is built without exceptions and keeps its texts in
# place); any of them would bring its code, and in the package's build its
# C library symbols, into every start. Fails when one is linked in.
#
#   tests/no_cxx_runtime.sh NM PROGRAM
nm=$1
program=$2
command -v "$nm" >/dev/null 2>&1 || { echo "SKIPPED: $nm is missing"; exit 77; }
symbols=$("$nm" "$program") || exit 1
found=$(printf '%s\n' "$symbols" | grep -E ' (__cxa_throw|__cxa_allocate_exception|__gxx_personality_v0|__cxa_demangle|_ZSt[0-9]*__throw_[a-z_]*|_ZNSt7__cxx1112basic_string[A-Za-z0-9_]*)$')
if [ -n "$found" ]; then
    echo "$program links pieces of the C++ runtime:"
    printf '%s\n' "$found"
    exit 1
fi
echo "no piece of the C++ runtime in $program"
