#pragma once

#include <QDateTime>
#include <QString>

// One priced item of a saved proposal, as the price history keeps it: where
// and when it was offered, what the item was, and what the supplier offered.
struct TOfertaHistorico {
    // The proposal: one per (entidade, licitacao, exercicio) and supplier.
    QString entidade;
    int licitacao = 0;
    int exercicio = 0;
    QString tipo;
    // The bid file's name, without its folder.
    QString arquivo;
    QDateTime gravadaEm;

    int lote = 0;
    int item = 0;
    // "grupo.subgrupo.produto"
    QString codigo;
    QString nome;
    QString descricao;
    QString unidade;
    double quantidade = 0;

    QString marca;
    QString modelo;
    double preco = 0;
    QString registroAnvisa;
    QString cnpjFabricante;
};
