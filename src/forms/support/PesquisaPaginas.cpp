/*
 * Scans only the page's text items and stops at the first match.
 */
#include "PesquisaPaginas.h"

bool PaginaContemTexto(const TPagina& pagina, const QString& procurado, bool coincidirMaiusculas)
{
    if (procurado.isEmpty())
        return false;
    // Without case matching both sides are uppercased, so "abc" finds "xABCy".
    const QString alvo = coincidirMaiusculas ? procurado : procurado.toUpper();
    for (const TItemPagina& item : pagina.itens) {
        if (item.tipo != TItemPagina::Tipo::Texto)
            continue;
        if ((coincidirMaiusculas ? item.texto : item.texto.toUpper()).contains(alvo))
            return true;
    }
    return false;
}
