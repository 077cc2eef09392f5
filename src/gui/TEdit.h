#pragma once

#include <QLineEdit>

#include <string>

namespace gui {

// A one-line text field without length limit whose height follows its font.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

    // The text as UTF-8.
    std::string text8() const;

protected:
    bool event(QEvent* event) override;

private:
    void fitHeight();
};

} // namespace gui
