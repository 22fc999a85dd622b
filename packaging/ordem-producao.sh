#!/bin/sh
# The program finds its settings, sys.txt and banco.txt beside itself, so it
# lives in a folder of its own; this launcher puts it on the PATH.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/ordem-producao/ordem-producao" "$@"
