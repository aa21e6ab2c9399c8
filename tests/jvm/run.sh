#!/usr/bin/env bash
# Compiles the Android layer's Java classes and the check with javac, then runs the check in a
# real JVM that loads libglimmerpop.so from LIB_DIR.
# Usage: run.sh SOURCE_DIR LIB_DIR CONTENT_DIR WORK_DIR
set -euo pipefail
src=$1 lib=$2 content=$3 work=$4
rm -rf "$work" && mkdir -p "$work/app" "$work/check" "$work/harness" "$work/data"
javac -Xlint:all -Werror -d "$work/app" $(find "$src/android/app/src/main/java" -name '*.java')
javac -Xlint:all -Werror -cp "$work/app" -d "$work/check" $(find "$src/tests/jvm/com" -name '*.java')
javac -Xlint:all -Werror -d "$work/harness" "$src/tests/jvm/Harness.java"
# The content's path readers (fonts, sounds) open relative names from here, as they would
# from the app's extracted files; everything else comes through the content reader.
cd "$content"
exec java -Xcheck:jni -Djava.library.path="$lib" -cp "$work/harness" Harness \
  "$work/app" "$work/check" "$content" "$work/data"
