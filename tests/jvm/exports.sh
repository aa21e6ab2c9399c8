#!/usr/bin/env bash
# The native library exports only what the Java side calls: JNI_OnLoad and Java_* functions.
set -euo pipefail
lib=$1
symbols=$(nm -D --defined-only "$lib" | awk '{print $3}')
leaked=$(grep -v -E '^(JNI_OnLoad|Java_[A-Za-z0-9_]+)$' <<<"$symbols" || true)
if [ -n "$leaked" ]; then
  echo "exported beyond the JNI entry points:"; echo "$leaked" | head -20; exit 1
fi
grep -qx JNI_OnLoad <<<"$symbols" || { echo "JNI_OnLoad is not exported"; exit 1; }
echo "$(wc -l <<<"$symbols") symbols, all JNI entry points"
