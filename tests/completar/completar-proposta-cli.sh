#!/usr/bin/env bash
# The bash completion of proposta-cli, run as bash runs it at a TAB: every
# command, action and option that proposta-cli --help lists is completed
# where it belongs, and files are offered by what each place takes.
#
#   completar-proposta-cli.sh PROPOSTA-CLI COMPLETION-FILE
# Exit 77 (skipped) without bash-completion.
set -uo pipefail
cli=$1
arquivo=$2
sistema=/usr/share/bash-completion/bash_completion
if [ ! -r "$sistema" ]; then
    echo "bash-completion não está instalado ($sistema): teste pulado."
    exit 77
fi
# shellcheck source=/dev/null
source "$sistema"
# shellcheck source=/dev/null
source "$arquivo"

falhas=0
falhar() {
    echo "FALHA: $*"
    falhas=$((falhas + 1))
}

# completar WORD...: what a TAB after the last word offers, one per line,
# sorted (the last word is the one being completed; '' for a new one).
completar() {
    COMP_WORDS=(proposta-cli "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _proposta_cli 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort
}

# oferece "WORDS" CURRENT EXPECTED...: after WORDS, a TAB on CURRENT offers
# each expected word.
oferece() {
    local -a palavras
    read -r -a palavras <<<"$1"
    local atual=$2
    shift 2
    local ofertas
    ofertas=$(completar "${palavras[@]}" "$atual")
    for esperada in "$@"; do
        grep -qxF -- "$esperada" <<<"$ofertas" ||
            falhar "proposta-cli ${palavras[*]} $atual<TAB> não oferece $esperada (oferece: ${ofertas//$'\n'/ })"
    done
}

# exatamente EXPECTED -- WORD...: the offers are exactly the expected ones.
exatamente() {
    local esperado=()
    while [ "$1" != -- ]; do
        esperado+=("$1")
        shift
    done
    shift
    local ofertas esperadas
    ofertas=$(completar "$@" | tr '\n' ' ')
    esperadas=$(printf '%s\n' "${esperado[@]}" | sed '/^$/d' | LC_ALL=C sort | tr '\n' ' ')
    [ "$ofertas" = "$esperadas" ] || falhar "proposta-cli $* <TAB>: oferece '$ofertas', esperado '$esperadas'"
}

ajuda=$("$cli" --help) || { falhar "proposta-cli --help saiu com $?"; exit 1; }

# Each entry of the help's command list: the synopsis lines (a command at
# two spaces, its continuation deeper than the description's six), as one
# line.
entradas=$(awk '
    /^Comandos:/ { dentro = 1; next }
    /^[^ ]/ { dentro = 0 }
    !dentro { next }
    /^  [a-z]/ { if (linha != "") print linha; linha = $0; next }
    /^        / { linha = linha " " $0 }
    END { if (linha != "") print linha }' <<<"$ajuda")
[ -n "$entradas" ] || falhar "a ajuda não tem a lista de comandos"

while read -r comando acao resto; do
    oferece "" "" "$comando"
    prefixo=$comando
    if [[ $comando == planilha || $comando == fornecedor || $comando == historico ]]; then
        oferece "$comando" "" "$acao"
        prefixo="$comando $acao"
    else
        resto="$acao $resto"
    fi
    mapfile -t opcoes < <(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$resto" | sort -u)
    [ ${#opcoes[@]} -eq 0 ] || oferece "$prefixo" -- "${opcoes[@]}"
done <<<"$entradas"

# The general options, offered in the command's place.
mapfile -t gerais < <(awk '/^Opções gerais:/ { d = 1; next } /^[^ ]/ { d = 0 } d' <<<"$ajuda" | grep -oE -- '--[a-z][a-z0-9-]*')
[ ${#gerais[@]} -gt 0 ] || falhar "a ajuda não tem as opções gerais"
oferece "" -- "${gerais[@]}"

# Files by what each place takes, folders always.
pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
cd "$pasta" || exit 1
mkdir sub
touch a.ovl B.OVL c.pdf d.p12 e.pfx f.xlsx g.csv h.qrp i.txt
exatamente a.ovl B.OVL sub -- info ''
exatamente a.ovl B.OVL sub -- historico importar a.ovl ''
exatamente f.xlsx g.csv sub -- planilha importar a.ovl ''
exatamente h.qrp sub -- relatorio ''
exatamente d.p12 e.pfx sub -- assinar a.ovl --certificado ''
exatamente c.pdf sub -- assinar a.ovl --token --pdf ''
exatamente a.ovl B.OVL c.pdf sub -- verificar-assinatura ''
exatamente qrp txt csv pdf qrx htm xls rtf wmf -- exportar a.ovl x.pdf --formato ''
# An option's value is not an argument: after "--formato pdf" comes SAIDA.
exatamente a.ovl B.OVL c.pdf d.p12 e.pfx f.xlsx g.csv h.qrp i.txt sub -- exportar a.ovl --formato pdf ''
exatamente -- info a.ovl ''
exatamente -- historico listar ''

if [ "$falhas" -gt 0 ]; then
    echo "$falhas falha(s)."
    exit 1
fi
echo "A completação confere com a ajuda."
