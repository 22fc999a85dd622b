#!/usr/bin/env bash
# Gathers the licences of everything the Windows installer ships into one
# folder: the program's own notice, Qt's (LGPL-3.0, with the notices of the
# code Qt carries inside, as Debian's copyright file lists them), Qt Serial
# Port's, MariaDB Connector/C's (LGPL-2.1) and the compiler's run-time
# libraries' (GCC's run-time library exception, mingw-w64), and a text that
# names the sources of the LGPL libraries and offers them.
#
# Usage: packaging/windows/licences.sh <sources folder> <destination>
set -euo pipefail

sources="$1"
into="$2"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
mkdir -p "$into"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

licence_of() { # archive, the files wanted (tar patterns), the folder in $into
    local archive="$1" folder="$2"; shift 2
    tar -xJf "$archive" -C "$work" --wildcards "$@"
    mkdir -p "$into/$folder"
    find "$work" -type f -exec cp {} "$into/$folder/" \;
    rm -rf "${work:?}"/*
}

licence_of "$sources/qt6-base_6.4.2+dfsg.orig.tar.xz" qt-base \
    '*/LICENSES/LGPL-3.0-only.txt' '*/LICENSES/GPL-3.0-only.txt' '*/LICENSES/GPL-2.0-only.txt'
licence_of "$sources/qt6-base_6.4.2+dfsg-10.debian.tar.xz" qt-base 'debian/copyright'
mv "$into/qt-base/copyright" "$into/qt-base/COPYRIGHT-e-componentes-incluidos.txt"
licence_of "$sources/qtserialport-6.4.2.tar.xz" qt-serialport \
    '*/LICENSES/LGPL-3.0-only.txt' '*/LICENSES/GPL-3.0-only.txt'
licence_of "$sources/mariadb-connector-c-3.3.19.tar.xz" mariadb-connector-c '*/libmariadb/COPYING.LIB'
mkdir -p "$into/mingw-w64"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$into/mingw-w64/gcc-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$into/mingw-w64/mingw-w64-copyright.txt"
cp "$repo/packaging/debian/copyright" "$into/ordem-producao-copyright.txt"

checksum() { sha256sum "$sources/$1" | cut -d' ' -f1; }
cat >"$into/LEIA-ME.txt" <<TEXT
ORDEM DE PRODUÇÃO — licenças

O ORDEM DE PRODUÇÃO é um módulo do sistema de gestão da Orvane, licenciado às
oficinas que usam o sistema pelo seu contrato com a Orvane. Todos os direitos
não concedidos nele são reservados (ordem-producao-copyright.txt).

O programa usa, como bibliotecas separadas (DLLs nesta pasta de instalação,
que podem ser trocadas por outras versões compatíveis), os componentes abaixo.
Cada um tem a sua própria licença, cujo texto está na pasta "licencas":

- Qt 6.4.2 (Qt Base: Qt6Core, Qt6Gui, Qt6Widgets, Qt6Network e os plugins
  em "plugins") — GNU LGPL versão 3 (qt-base/LGPL-3.0-only.txt, que remete à
  GNU GPL versão 3, qt-base/GPL-3.0-only.txt). Os avisos do código de
  terceiros que o Qt contém (zlib, libpng, libjpeg, PCRE2, HarfBuzz,
  double-conversion, md4c e outros) estão em
  qt-base/COPYRIGHT-e-componentes-incluidos.txt.
- Qt Serial Port 6.4.2 (Qt6SerialPort) — GNU LGPL versão 3
  (qt-serialport/LGPL-3.0-only.txt).
- MariaDB Connector/C 3.3.19 (libmariadb) — GNU LGPL versão 2.1
  (mariadb-connector-c/COPYING.LIB).
- As bibliotecas de execução do compilador GCC/mingw-w64 (libstdc++-6,
  libgcc_s_seh-1, libwinpthread-1) — GNU GPL versão 3 com a exceção de
  bibliotecas de execução do GCC, e licenças livres do mingw-w64
  (mingw-w64/).

Código-fonte das bibliotecas LGPL: as DLLs acima foram compiladas, sem
alterações além das correções do Debian, a partir destes arquivos:

  qt6-base_6.4.2+dfsg.orig.tar.xz         $(checksum qt6-base_6.4.2+dfsg.orig.tar.xz)
  qt6-base_6.4.2+dfsg-10.debian.tar.xz    $(checksum qt6-base_6.4.2+dfsg-10.debian.tar.xz)
  qtserialport-6.4.2.tar.xz               $(checksum qtserialport-6.4.2.tar.xz)
  mariadb-connector-c-3.3.19.tar.xz       $(checksum mariadb-connector-c-3.3.19.tar.xz)

(SHA-256). A Orvane fornece esses arquivos, e as instruções para compilá-los,
a quem os pedir ao suporte, por no mínimo três anos a partir da entrega
deste instalador, pelo custo da mídia.
TEXT
# Windows line ends for every text file, so that Notepad shows them; a
# byte-order mark on the notice, which the installer shows as UTF-8.
find "$into" -type f -exec sed -i 's/\r\?$/\r/' {} +
sed -i '1s/^/\xef\xbb\xbf/' "$into/LEIA-ME.txt"
