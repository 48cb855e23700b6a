#pragma once
// A black one-pixel frame without text, transparent inside and to the mouse: the status
// strip's frames and the dialogs' frames.

#include <QPainter>
#include <QWidget>

class BlackFrame : public QWidget {
public:
    explicit BlackFrame(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};
