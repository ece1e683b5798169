#!/usr/bin/env bash
# The signed Windows files, as a release with a certificate makes them: a throwaway certificate
# authority and code-signing certificate (openssl), then scripts/package-windows with
# CALBIREX_SIGN_CERT and CALBIREX_SIGN_KEY into a folder of its own (the unsigned packages in
# build-windows/msi stay as they are). For each architecture:
#   - the program and its package verify against that authority (osslsigncode verify), and not
#     against another one;
#   - signed twice, they are the same bytes (the signing time is the commit's);
#   - without its signature (osslsigncode remove-signature) the program is byte for byte the
#     unsigned program as packaged, the one the unsigned package holds and scripts/check-
#     reproducible compares; the package without its signature holds, table by table and stream
#     by stream, what make-msi puts around the signed program (osslsigncode lays its compound
#     file out anew, so not byte for byte), and that program is the one beside it;
#   - the signed package installs, its program runs and gives a verdict, and it is removed
#     cleanly under Wine (tests/windows/msi.py --no-upgrade).
# Usage: tests/windows/check-signing.sh [extra cmake -D options...]   (as scripts/package-windows)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/scripts/windows/common.sh"
# Only the test's own certificate signs here, and no timestamp server is asked.
unset CALBIREX_SIGN_CERT CALBIREX_SIGN_KEY CALBIREX_SIGN_TIMESTAMP_URL
work=$(mktemp -d "${TMPDIR:-/tmp}/calbirex-signing.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
failed=0
ok() { echo "ok   $*"; }
fail() { echo "FAIL $*"; failed=1; }
same() { # <what> <file> <file>
  if cmp -s -- "$2" "$3"; then ok "$1"; else fail "$1: $(cmp -- "$2" "$3" 2>&1 | head -1)"; fi
}
# One package's whole content, table by table and stream by stream, with its summary: what an MSI
# holds whatever the order of the sectors in its compound file (osslsigncode lays the file out
# anew when it removes a signature, so the bytes differ, not the package).
content() { # <msi> <folder>
  local t st msi
  msi=$(realpath -- "$1")
  mkdir -p "$2"
  # In the folder: exporting a table that holds files (Icon) writes them beside the export.
  (cd "$2" &&
   for t in $(msiinfo tables "$msi"); do msiinfo export "$msi" "$t" >"table.$t"; done &&
   for st in $(msiinfo streams "$msi"); do msiinfo extract "$msi" "$st" >"stream.$st"; done &&
   msiinfo suminfo "$msi" >suminfo)
}
same_package() { # <what> <msi> <msi>
  rm -rf -- "$work/content"
  content "$2" "$work/content/a" && content "$3" "$work/content/b"
  if diff -r -q -- "$work/content/a" "$work/content/b" >"$work/content.log"; then
    ok "$1 ($(ls "$work/content/a" | wc -l) tables and streams)"
  else
    fail "$1:"; sed 's/^/     /' "$work/content.log"
  fi
}

# A certificate authority, a code-signing certificate it issued, and an unrelated authority.
authority() { # <name> <subject>
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$2" -keyout "$work/$1.key" -out "$work/$1.pem" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}
authority ca "Calbirex test authority" && authority other "Another authority" &&
  openssl req -newkey rsa:2048 -nodes -subj "/CN=Calbirex test signer" -keyout "$work/signer.key" \
    -out "$work/signer.csr" 2>/dev/null &&
  printf '%s\n' basicConstraints=CA:FALSE keyUsage=critical,digitalSignature extendedKeyUsage=codeSigning \
    >"$work/signer.ext" &&
  openssl x509 -req -days 2 -in "$work/signer.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial \
    -extfile "$work/signer.ext" -out "$work/signer.pem" 2>/dev/null ||
  { echo "signing: openssl could not make the test certificates" >&2; exit 1; }

signed_build() { # <folder> [cmake options]: the signed packages and programs there
  local folder=$1
  shift
  MSI_DIR=$folder CALBIREX_SIGN_CERT=$work/signer.pem CALBIREX_SIGN_KEY=$work/signer.key \
    "$root/scripts/package-windows" "$@" >/dev/null 2>"$work/package.log" ||
    { cat "$work/package.log" >&2; echo "signing: scripts/package-windows failed" >&2; exit 1; }
}
signed_build "$work/signed" "$@"
signed_build "$work/again" "$@"
version=$(sed -n 's/^project(Calbirex VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

for triplet in "${calbirex_triplets[@]}"; do
  case $triplet in i686-*) arch=x86 ;; *) arch=x64 ;; esac
  name=calbirex-$version-$arch
  exe=$work/signed/$name.exe msi=$work/signed/$name.msi
  for file in "$exe" "$msi"; do
    f=$(basename "$file")
    if osslsigncode verify -CAfile "$work/ca.pem" -in "$file" >"$work/verify.log" 2>&1; then
      ok "$f: signed, and the signature verifies against the test authority"
    else
      fail "$f: does not verify:"; sed 's/^/     /' "$work/verify.log"
    fi
    if osslsigncode verify -CAfile "$work/other.pem" -in "$file" >/dev/null 2>&1; then
      fail "$f: verifies against an authority that did not issue its certificate"
    else
      ok "$f: does not verify against another authority"
    fi
    same "$f: signed again, the same bytes" "$file" "$work/again/$f"
    osslsigncode remove-signature -in "$file" -out "$work/$f.unsigned" >/dev/null 2>&1 ||
      fail "$f: osslsigncode remove-signature failed"
  done

  # The references: the unsigned program as packaged, and the package around the signed program.
  "$root/scripts/windows/make-msi" --exe-out "$work/$name.unsigned-build.exe" "$triplet" \
    "$calbirex_windows_build/$triplet/app/calbirex.exe" "$work/$name.unsigned-build.msi" 2>"$work/make-msi.log" ||
    { cat "$work/make-msi.log"; fail "$triplet: make-msi (unsigned) failed"; }
  CALBIREX_SIGN_CERT=$work/signer.pem CALBIREX_SIGN_KEY=$work/signer.key "$root/scripts/windows/make-msi" \
    "$triplet" "$calbirex_windows_build/$triplet/app/calbirex.exe" "$work/$name.inner-signed.msi" 2>"$work/make-msi.log" ||
    { cat "$work/make-msi.log"; fail "$triplet: make-msi (signed program) failed"; }
  same "$name.exe without its signature is the unsigned program as packaged" \
    "$work/$name.exe.unsigned" "$work/$name.unsigned-build.exe"
  msiextract -C "$work/unsigned-$arch" "$work/$name.unsigned-build.msi" >/dev/null
  same "... which is the program the unsigned package holds" \
    "$work/$name.unsigned-build.exe" "$(find "$work/unsigned-$arch" -name calbirex.exe)"
  same_package "$name.msi without its signature is the package make-msi makes around the signed program" \
    "$work/$name.msi.unsigned" "$work/$name.inner-signed.msi"
  msiextract -C "$work/signed-$arch" "$msi" >/dev/null
  same "$name.msi holds the signed program beside it" "$exe" "$(find "$work/signed-$arch" -name calbirex.exe)"

  python3 -B "$root/tests/windows/msi.py" --no-upgrade "$triplet" "$msi" "$msi" "$exe" \
    "$root/app/resources/calbirex-windows.ico" || fail "$name.msi: installing, running or removing it under Wine"
done
exit $failed
