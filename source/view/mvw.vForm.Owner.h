#pragma once
// The one owner of the forms created at start-up. Forms dock into each other, and Qt frees a
// docked form with its host: so the owner holds them by QPointer, undocks every one still alive,
// and frees them newest first. A form Qt has already freed is skipped.
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class TvFormOwner
{
public:
    TvFormOwner() = default;
    ~TvFormOwner() { Clear(); }
    TvFormOwner(const TvFormOwner&) = delete;
    TvFormOwner& operator=(const TvFormOwner&) = delete;

    template <class F>
    F* Add(std::unique_ptr<F> AForm)
    {
        F* form = AForm.release();
        FForms.emplace_back(form);
        return form;
    }

    int Count() const { return static_cast<int>(FForms.size()); }

    void Clear()
    {
        for (const QPointer<QWidget>& form : FForms)
            if (form && form->parentWidget()) {
                form->hide();
                form->setParent(nullptr);
            }
        while (!FForms.empty()) {
            QPointer<QWidget> form = FForms.back();
            FForms.pop_back();
            delete form.data();
        }
    }

private:
    std::vector<QPointer<QWidget>> FForms;
};
