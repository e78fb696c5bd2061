#pragma once

#include <string>

// Writes a synthetic bid file: ITENS items spread over LOTES lots,
// descriptions of about 120 characters, a complete supplier and one
// partner, so that it loads, passes every check and saves. False when the
// file cannot be written.
bool GerarLicitacao(long itens, long lotes, const std::string& arquivo);
