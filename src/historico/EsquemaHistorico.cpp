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

// A proposal is also the supplier's: another company's proposal to the same
// procurement is one more, not a later save of the same. SQLite changes no
// table's key in place: the table is made again with its rows, their ids
// kept (its offers' references stay good; foreign keys are off meanwhile).
const QStringList kFornecedorSqlite = {
    QStringLiteral("CREATE TABLE historico_propostas_nova ("
                   "id INTEGER PRIMARY KEY, entidade TEXT NOT NULL, licitacao INTEGER NOT NULL, "
                   "exercicio INTEGER NOT NULL, cnpj_fornecedor TEXT NOT NULL, tipo TEXT NOT NULL, "
                   "arquivo TEXT NOT NULL, gravada_em BIGINT NOT NULL, "
                   "UNIQUE (entidade, licitacao, exercicio, cnpj_fornecedor))"),
    QStringLiteral("INSERT INTO historico_propostas_nova (id, entidade, licitacao, exercicio, cnpj_fornecedor, tipo, "
                   "arquivo, gravada_em) SELECT id, entidade, licitacao, exercicio, '', tipo, arquivo, gravada_em "
                   "FROM historico_propostas"),
    QStringLiteral("DROP TABLE historico_propostas"),
    QStringLiteral("ALTER TABLE historico_propostas_nova RENAME TO historico_propostas"),
};
const QStringList kFornecedorPostgres = {
    QStringLiteral("ALTER TABLE historico_propostas ADD COLUMN cnpj_fornecedor TEXT NOT NULL DEFAULT ''"),
    QStringLiteral("ALTER TABLE historico_propostas DROP CONSTRAINT historico_propostas_entidade_licitacao_exercicio_key"),
    QStringLiteral("ALTER TABLE historico_propostas ADD UNIQUE (entidade, licitacao, exercicio, cnpj_fornecedor)"),
};

} // namespace

const std::vector<TMigracaoHistorico>& MigracoesHistorico()
{
    static const std::vector<TMigracaoHistorico> migracoes{
        {1, Versao1(QStringLiteral("INTEGER PRIMARY KEY")),
         Versao1(QStringLiteral("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"))},
        {2, kFornecedorSqlite, kFornecedorPostgres},
        // Punctuation no longer tells names apart.
        {3, {}, {}, true},
    };
    return migracoes;
}

int VersaoEsquemaHistorico()
{
    return MigracoesHistorico().back().versao;
}
