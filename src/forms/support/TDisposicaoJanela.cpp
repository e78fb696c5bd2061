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

// The screen that shows the window's title, if any.
const QScreen* TelaQueMostra(const QRect& geometria)
{
    const QRect topo(geometria.left(), geometria.top(), geometria.width(), 20);
    const QList<QScreen*> telas = QGuiApplication::screens();
    const auto tela = std::find_if(telas.begin(), telas.end(), [&topo](const QScreen* t) {
        return t->availableGeometry().intersected(topo).width() >= kParteVisivel;
    });
    return tela == telas.end() ? nullptr : *tela;
}

// Left on a larger screen, the window is made to fit this one, so that its
// buttons are in reach. One that fits stays where the user put it.
QRect NaTela(const QRect& geometria, const QScreen& tela)
{
    const QRect area = tela.availableGeometry();
    if (geometria.width() <= area.width() && geometria.height() <= area.height())
        return geometria;
    QRect ajustada(geometria.topLeft(), geometria.size().boundedTo(area.size()));
    ajustada.moveLeft(std::clamp(ajustada.left(), area.left(), area.right() - ajustada.width() + 1));
    ajustada.moveTop(std::clamp(ajustada.top(), area.top(), area.bottom() - ajustada.height() + 1));
    return ajustada;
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
    if (const QScreen* tela = geometria.isValid() ? TelaQueMostra(geometria) : nullptr)
        janela_.setGeometry(NaTela(geometria, *tela));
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
