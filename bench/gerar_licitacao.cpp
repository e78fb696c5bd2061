// Writes a synthetic bid file for the benchmarks:
//
//   gerar_licitacao ITENS LOTES ARQUIVO

#include "LicitacaoSintetica.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fputs("Uso: gerar_licitacao ITENS LOTES ARQUIVO\n", stderr);
        return 2;
    }
    if (!GerarLicitacao(std::atol(argv[1]), std::atol(argv[2]), argv[3])) {
        std::fputs("Não foi possível gerar o arquivo.\n", stderr);
        return 1;
    }
    return 0;
}
