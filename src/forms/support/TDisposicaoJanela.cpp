#include "TDisposicaoJanela.h"

#include "TGrade.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// The window can be taken by its title: the top of it lies on a screen for
// at least this many pixels.
constexpr int kParteVisivel = 100;

bool AlgumaTelaMostra(const QRect& geometria)
{
    const QRect topo(geometria.left(), geometria.top(), geometria.width(), 20);
    const QList<QScreen*> telas = QGuiApplication::screens();
    return std::any_of(telas.begin(), telas.end(), [&topo](const QScreen* tela) {
        return tela->availableGeometry().intersected(topo).width() >= kParteVisivel;
    });
}

QString TextoDasLarguras(const QList<int>& larguras)
{
    QStringList textos;
    for (int largura : larguras)
        textos << QString::number(largura);
    return textos.join(QLatin1Char(','));
}

std::optional<QList<int>> LargurasDoTexto(const QString& texto)
{
    QList<int> larguras;
    for (const QString& parte : texto.split(QLatin1Char(','))) {
        bool ok = false;
        larguras << parte.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return larguras;
}

} // namespace

TDisposicaoJanela::TDisposicaoJanela(QWidget& janela, std::vector<QTableView*> grades)
    : janela_(janela), grades_(std::move(grades))
{
}

QString TDisposicaoJanela::Chave(const QString& nome) const
{
    return janela_.objectName() + QLatin1Char('/') + nome;
}

void TDisposicaoJanela::Restaurar() const
{
    const QSettings configuracao;
    const QRect geometria = configuracao.value(Chave(QStringLiteral("geometria"))).toRect();
    if (geometria.isValid() && AlgumaTelaMostra(geometria))
        janela_.setGeometry(geometria);
    if (configuracao.value(Chave(QStringLiteral("maximizada"))).toString() == QLatin1String("true"))
        janela_.setWindowState(janela_.windowState() | Qt::WindowMaximized);
    for (QTableView* grade : grades_) {
        if (const auto larguras = LargurasDoTexto(configuracao.value(Chave(grade->objectName())).toString()))
            DefinirLargurasDasColunas(*grade, *larguras);
    }
}

void TDisposicaoJanela::Guardar() const
{
    QSettings configuracao;
    configuracao.setValue(Chave(QStringLiteral("geometria")), janela_.normalGeometry());
    configuracao.setValue(Chave(QStringLiteral("maximizada")), janela_.isMaximized());
    for (const QTableView* grade : grades_)
        configuracao.setValue(Chave(grade->objectName()), TextoDasLarguras(LargurasDasColunas(*grade)));
}
