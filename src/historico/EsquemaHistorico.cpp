#include "EsquemaHistorico.h"

namespace {

// The first schema, the same on both engines but for the id column.
QStringList Versao1(const QString& colunaId)
{
    return {
        QStringLiteral("CREATE TABLE historico_propostas ("
                       "id %1, entidade TEXT NOT NULL, licitacao INTEGER NOT NULL, exercicio INTEGER NOT NULL, "
                       "tipo TEXT NOT NULL, arquivo TEXT NOT NULL, gravada_em BIGINT NOT NULL, "
                       "UNIQUE (entidade, licitacao, exercicio))")
            .arg(colunaId),
        QStringLiteral("CREATE TABLE historico_ofertas ("
                       "proposta BIGINT NOT NULL REFERENCES historico_propostas(id) ON DELETE CASCADE, "
                       "lote INTEGER NOT NULL, item INTEGER NOT NULL, codigo TEXT NOT NULL, nome TEXT NOT NULL, "
                       "nome_dobrado TEXT NOT NULL, descricao TEXT NOT NULL, unidade TEXT NOT NULL, "
                       "quantidade DOUBLE PRECISION NOT NULL, marca TEXT NOT NULL, modelo TEXT NOT NULL, "
                       "preco DOUBLE PRECISION NOT NULL, registro_anvisa TEXT NOT NULL, "
                       "cnpj_fabricante TEXT NOT NULL, gravada_em BIGINT NOT NULL, "
                       "PRIMARY KEY (proposta, lote, item))"),
        QStringLiteral("CREATE INDEX historico_ofertas_codigo ON historico_ofertas (codigo, unidade, gravada_em)"),
        QStringLiteral("CREATE INDEX historico_ofertas_nome ON historico_ofertas (nome_dobrado, unidade, gravada_em)"),
    };
}

} // namespace

const std::vector<TMigracaoHistorico>& MigracoesHistorico()
{
    static const std::vector<TMigracaoHistorico> migracoes{
        {1, Versao1(QStringLiteral("INTEGER PRIMARY KEY")),
         Versao1(QStringLiteral("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"))},
    };
    return migracoes;
}

int VersaoEsquemaHistorico()
{
    return MigracoesHistorico().back().versao;
}
