#!/bin/sh
# The manual page as plain text with Windows line ends, for the zip.
# usage: packaging/manual-text.sh doc/tarvik.6 OUT.txt
set -eu
groff -man -Tascii -P-cbou "$1" | awk '{ printf "%s\r\n", $0 }' >"$2"
