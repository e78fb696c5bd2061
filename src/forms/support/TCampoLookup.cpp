#include "TCampoLookup.h"

#include "GravarPelaTela.h"
#include "SemAcentos.h"
#include "TModeloLookup.h"

#include <QCompleter>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

// The combo's own hold on the model it shows.
constexpr char kModeloDaLista[] = "modeloLookup";

// QCompleter matches the typed text, as splitPath returns it, against each
// item's completion role: both without accents, so "sao pa" reaches
// "São Paulo - SP"; what it completes with is the item's own text.
class TCompletadorSemAcentos : public QCompleter {
public:
    using QCompleter::QCompleter;

    QStringList splitPath(const QString& path) const override { return {SemAcentos(path)}; }
    QString pathFromIndex(const QModelIndex& index) const override
    {
        return index.data(Qt::DisplayRole).toString();
    }
};

} // namespace

TCampoLookup::TCampoLookup(QComboBox& combo, TDataSource& dataSource, QString fieldName, TDataSet& lookupTable,
                           QString keyField, QString shownField, QObject* parent)
    : QObject(parent),
      TVinculoCampo(dataSource, std::move(fieldName)),
      combo_(&combo),
      lookupTable_(lookupTable),
      keyField_(std::move(keyField)),
      shownField_(std::move(shownField))
{
    combo.setEditable(true);
    combo.setInsertPolicy(QComboBox::NoInsert);
    auto* completer = new TCompletadorSemAcentos(&combo);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchStartsWith);
    completer->setCompletionRole(TModeloLookup::kPesquisaRole);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    combo.setCompleter(completer);
    Recarregar();
    connect(&combo, &QComboBox::activated, this, &TCampoLookup::Escolher);
    connect(combo.lineEdit(), &QLineEdit::editingFinished, this, &TCampoLookup::TerminarDigitacao);
}

TCampoLookup::~TCampoLookup() = default;

QCompleter* TCampoLookup::Completer() const
{
    return combo_ ? combo_->completer() : nullptr;
}

void TCampoLookup::SetMaxVisibleItems(int rows)
{
    if (!combo_)
        return;
    combo_->setMaxVisibleItems(rows);
    if (QCompleter* completer = combo_->completer())
        completer->setMaxVisibleItems(rows);
}

void TCampoLookup::Recarregar()
{
    if (!combo_)
        return;
    const TField& key = lookupTable_.FieldByName(keyField_);
    const TField& shown = lookupTable_.FieldByName(shownField_);
    const int count = lookupTable_.Active() ? lookupTable_.RecordCount() : 0;
    std::vector<TModeloLookup::Linha> linhas;
    linhas.reserve(static_cast<size_t>(count));
    for (int position = 0; position < count; ++position) {
        linhas.push_back(
            {key.TextOf(lookupTable_.ValueAt(position, key)), lookupTable_.DisplayTextAt(position, shown)});
    }
    // The model the combo had goes when no other combo shows it; the combo
    // hands the new one to its completer, and keeps it while it lives, so
    // its items stay when the binding goes first.
    const std::shared_ptr<TModeloLookup> anterior = std::exchange(modelo_, TModeloLookup::Obter(std::move(linhas)));
    combo_->setModel(modelo_.get());
    combo_->setProperty(kModeloDaLista, QVariant::fromValue(modelo_));
    Mostrar();
}

bool TCampoLookup::Escolher(int index)
{
    return Gravar(combo_ ? combo_->itemData(index).toString() : QString());
}

bool TCampoLookup::Limpar()
{
    return Gravar(QString());
}

bool TCampoLookup::Gravar(const QString& chave)
{
    TField* field = Field();
    // A rule of the table is asking the user something: what was typed
    // stays in the list until it is left again.
    if (field && field->DataSet().RunningRule())
        return false;
    // While storing, a message box takes the focus and finishes the typing
    // again.
    if (!field || gravando_ || (chave.isEmpty() ? field->IsNull() : field->AsString() == chave)) {
        Mostrar();
        return true;
    }
    const QScopedValueRollback<bool> gravando(gravando_, true);
    const bool aceita = GravarPelaTela([&] {
        field->DataSet().Edit();
        if (chave.isEmpty())
            field->Clear();
        else
            field->SetAsString(chave);
    });
    Mostrar();
    return aceita;
}

void TCampoLookup::TerminarDigitacao()
{
    if (!combo_)
        return;
    const QString texto = combo_->currentText();
    if (texto.isEmpty()) {
        Limpar();
        return;
    }
    // The item the text names, else the first one it starts.
    const QString procurado = SemAcentos(texto);
    int escolhido = -1;
    for (int row = 0; row < modelo_->rowCount(); ++row) {
        const QString& item = modelo_->Pesquisa(row);
        if (item == procurado) {
            escolhido = row;
            break;
        }
        if (escolhido < 0 && item.startsWith(procurado))
            escolhido = row;
    }
    if (escolhido < 0)
        Mostrar();
    else
        Escolher(escolhido);
}

void TCampoLookup::Mostrar()
{
    if (!combo_)
        return;
    const TField* field = Field();
    const int row = field && modelo_ ? modelo_->LinhaDaChave(field->AsString()) : -1;
    combo_->setCurrentIndex(row);
}
