/*
 * Answers --help, -h or --version given as the first argument from a program's TAjudaDoPrograma
 * texts, and prints the wrong-usage note; help and version go to stdout, the usage note goes to
 * stderr with exit status 2.
 */
#include "AjudaEVersao.h"

#include "Versao.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kUsoIncorreto = 2;

void MostrarVersao(const char* programa)
{
    std::printf("%s (Proposta) %s\n"
                "Copyright (C) 2026 Equipe Proposta\n"
                "Licença GPLv3+: GNU GPL versão 3 ou posterior <https://gnu.org/licenses/gpl.html>\n"
                "Este é um software livre: você é livre para alterá-lo e redistribuí-lo.\n"
                "NÃO HÁ QUALQUER GARANTIA, na máxima extensão permitida em lei.\n",
                programa, kNumeroVersao);
}

void MostrarAjuda(const TAjudaDoPrograma& programa)
{
    std::printf("%s\n%s\nO manual completo: man %s\n", programa.uso, programa.ajuda, programa.programa);
}

} // namespace

std::optional<int> ResponderAjudaOuVersao(int argc, char* argv[], const TAjudaDoPrograma& programa)
{
    if (argc < 2)
        return std::nullopt;
    const char* pedido = argv[1];
    // Only argv[1] is looked at, so "programa x --help" gets no answer here.
    if (std::strcmp(pedido, "--help") == 0 || std::strcmp(pedido, "-h") == 0)
        MostrarAjuda(programa);
    else if (std::strcmp(pedido, "--version") == 0)
        MostrarVersao(programa.programa);
    else
        return std::nullopt;
    // If stdout cannot be flushed, for example into a closed pipe, the answer becomes exit status
    // 1 instead of 0.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int UsoIncorreto(const TAjudaDoPrograma& programa)
{
    std::fprintf(stderr, "%sTente '%s --help' para mais informações.\n", programa.uso, programa.programa);
    return kUsoIncorreto;
}
