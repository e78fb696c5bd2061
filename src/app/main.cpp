#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::fputs("Proposta 1.1.5.1\n"
               "A janela principal do programa ainda está em construção.\n"
               "Por enquanto estão prontas a biblioteca de utilidades e as tabelas em memória;\n"
               "os testes são executados com scripts/test.\n",
               stdout);
    return 0;
}
