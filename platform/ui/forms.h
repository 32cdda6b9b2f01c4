#pragma once
// Forms: top-level windows with a client area, an optional main menu, and the class library's
// show/hide, caption, position and style settings.
#include "ui/controls.h"

class TMainMenu;
class QCloseEvent;

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow };
enum TFormStyle { fsNormal, fsStayOnTop };

class TForm : public TWinControl {
public:
    TForm();
    ~TForm() override;

    QWidget* ClientWidget() const override { return client_; }
    void SetClientSize(int width, int height);
    void SetBorderStyle(TBorderStyle s);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetFormStyle(TFormStyle s);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetBorderIcons(bool shown);

    void SetMenu(TMainMenu* menu);
    TMainMenu* Menu() const { return menu_; }

    void SetVisible(bool v) override;
    void SetBounds(int left, int top, int width, int height) override;
    void Close();
    void Repaint() override;

    // The dialog result of a modal showing (the forms here are shown without blocking).
    int ModalResult = 0;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnClose;

    // Runs OnCreate once; forms call this at the end of building their components.
    void Created();

    bool HandleEvent(QEvent* e) override;

protected:
    void ApplyCaption() override;

private:
    QWidget* client_;
    QObject* clientFilter_;
    TMainMenu* menu_ = nullptr;
    TBorderStyle borderStyle_ = bsSizeable;
    TFormStyle formStyle_ = fsNormal;
    bool created_ = false;
};
