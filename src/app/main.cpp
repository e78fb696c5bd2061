#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::fputs("Proposta 1.1.5.1\n"
               "A janela principal do programa ainda está em construção.\n"
               "Enquanto isso, use o proposta-cli para ver, conferir e gravar um arquivo de licitação:\n"
               "  proposta-cli info ARQUIVO\n"
               "  proposta-cli verificar ARQUIVO\n"
               "  proposta-cli gravar ARQUIVO [--saida OUTRO]\n",
               stdout);
    return 0;
}
