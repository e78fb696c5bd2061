#pragma once

#include <QObject>

class QWidget;

// Enter moves the focus to the window's next tab stop and Shift+Enter to
// the previous one, as Tab and Shift+Tab do, before the focused control
// sees the key. A grid, a multi-line text and an open list keep their Enter.
class TNavegacaoPorEnter : public QObject {
    Q_OBJECT

public:
    // Lives as long as the window, which owns it.
    explicit TNavegacaoPorEnter(QWidget& janela);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& janela_;
};
