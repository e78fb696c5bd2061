#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class QFontMetrics;

// The rows of a lookup table as its combo boxes offer them, read-only: each
// row shows a text and carries a key. One model is made for the same rows
// and shared by every combo showing them (the 5,565 cities are folded,
// indexed and measured once, not per window); rows that differ in anything,
// order included, get a model of their own. A model lives while someone
// holds it.
class TModeloLookup : public QAbstractListModel, public std::enable_shared_from_this<TModeloLookup> {
    Q_OBJECT

public:
    // The key, as the field stores it.
    static constexpr int kChaveRole = Qt::UserRole;
    // The shown text as the search compares it (SemAcentos).
    static constexpr int kPesquisaRole = Qt::UserRole + 1;

    struct Linha {
        QString chave;
        QString texto;
        bool operator==(const Linha&) const = default;
    };

    // The model showing these rows: the one already made, else a new one.
    static std::shared_ptr<TModeloLookup> Obter(std::vector<Linha> linhas);

    ~TModeloLookup() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Row of a key (the last row of a repeated key); -1 when none has it.
    int LinhaDaChave(const QString& chave) const { return linhaDaChave_.value(chave, -1); }
    const QString& Pesquisa(int linha) const { return pesquisa_[static_cast<size_t>(linha)]; }
    // Width of the widest shown text in these metrics of this font, as a
    // combo box measures its items; measured once per font and resolution.
    int LarguraDoMaiorTexto(const QFontMetrics& metrics, const QFont& font) const;

private:
    TModeloLookup(std::vector<Linha> linhas, size_t hash);

    std::vector<Linha> linhas_;
    std::vector<QString> pesquisa_;
    QHash<QString, int> linhaDaChave_;
    size_t hash_;
    struct Largura {
        QFont font;
        qreal dpi;
        int largura;
    };
    mutable std::vector<Largura> larguras_;
};
