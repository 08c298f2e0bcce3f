// The questions of an import run, asked from a worker and answered in the real dialogs on the
// virtual display: the error prompt's text and answers, the password answer that serves the rest
// of the run, and the cautious answers when nobody can be asked.
#include "batch_import/RunPrompts.h"

#include "framework/text/Text.h"
#include "import_engine/ImportErrors.h"
#include "tests/batch_import/PromptHost.h"
#include "tests/support/ProgramHarness.h"

#include <comdef.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

using DialogTest::Child;
using DialogTest::Click;
using PromptTest::AskFromWorker;
using PromptTest::TaskDialogButton;

namespace
{
// The file named by every error question in these tests. Only its path is read here, both in the
// prompt text and in the quoted name the tests look for.
const Config::Entry gone{L"C:\\Import\\gone.txt", {}, 0, 0};

// Builds a condition with the error's own value and category, because AskAboutError and
// PromptImportError take a condition. Keeping the category keeps the import message that
// error.message() gives.
std::error_condition Condition(const std::error_code& error) { return {error.value(), error.category()}; }

// Each test gets a fresh owner window and a RunPrompts tied to its handle and UI channel. Members
// are set up in declaration order, so owner_ must stay above prompts_, which reads it.
class RunPromptsTest : public DialogTest::Fixture
{
protected:
    std::shared_ptr<AutoLayoutWindow> owner_ = PromptTest::MakeOwner();
    std::shared_ptr<RunPrompts> prompts_ =
        std::make_shared<RunPrompts>(owner_->GetHwnd(), owner_->GetUiChannel());

    ErrorHandling AskAboutGone(const std::error_code& error)
    {
        // The lambda copies the shared pointer instead of capturing this, so the worker keeps its
        // own hold on the RunPrompts while the question runs.
        auto prompts = prompts_;
        return AskFromWorker([prompts, error] { return prompts->AskAboutError(gone, Condition(error)); });
    }

    // tried is the password that just failed for this file, or nullopt on a first attempt. The
    // result is the password to use, or nullopt when the file is skipped, as the password tests
    // check.
    std::optional<std::wstring> AskPassword(std::optional<std::wstring> tried = std::nullopt)
    {
        auto prompts = prompts_;
        return AskFromWorker([prompts, tried] { return prompts->GetPasswordFor(L"C:\\Import\\locked.pdf", tried); });
    }

    // The HRESULT of the _com_error that the password question raised, S_OK when none.
    HRESULT PasswordFailure(std::optional<std::wstring> tried = std::nullopt)
    {
        // A stop comes back from the password question as a thrown _com_error, not as a return
        // value. The tests below expect E_ABORT in that case.
        try
        {
            AskPassword(tried);
        }
        catch (const _com_error& error)
        {
            return error.Error();
        }
        return S_OK;
    }
};

// A separate suite name over the same fixture, grouping the tests of the remembered password
// answer.
class PasswordAnswers : public RunPromptsTest
{
};

// Runs once per theme through the instantiation at the end, and names its pictures with ThemeName.
class ErrorPromptPictures : public DialogTest::Themed
{
};

// Assumes the dialog has at least one Edit child, because front() is called without a check. In
// the password dialog that child is the password field.
HWND Edit(HWND dialog) { return DialogTest::Children(dialog, L"Edit").front(); }
} // namespace

// First checks the text builder on its own, then drives the real task dialog once for each button.
TEST_F(RunPromptsTest, ErrorPromptNamesTheFileAndTheMessageAndEachButtonGivesItsAnswer)
{
    const std::error_code error = MakeImportError(FileDoesNotExist, L"File: C:\\Import\\gone.txt");
    // The expected layout is the quoted path, "failed with:", a blank line, the category's
    // message, a blank line, and then the question.
    EXPECT_EQ(L"Import of file \"C:\\Import\\gone.txt\" failed with: \n\n" + Utf8ToWide(error.message()) +
                  L"\n\nHow would you like to proceed?",
              ImportErrorPromptText(gone.path, Condition(error)));

    // Each caption, with its & accelerator, is paired with the answer a click on it must return.
    const std::pair<const wchar_t*, ErrorHandling> rows[] = {{L"&Retry this file", ErrorHandling::Retry},
                                                             {L"S&kip this file", ErrorHandling::Skip},
                                                             {L"&Stop import", ErrorHandling::Stop}};
    for (const auto& [button, expected] : rows)
    {
        // Prints the answer's numeric value, so a failure shows which row broke.
        SCOPED_TRACE(testing::Message() << static_cast<int>(expected));
        std::wstring text;
        HWND dialogOwner = nullptr;
        // Text and owner are read before the click, because the click closes the dialog. Only the
        // Retry row saves a screenshot.
        DialogTest::Driver driver(L"Error", {[&](HWND dialog) {
            text = PromptTest::TaskDialogText(dialog);
            dialogOwner = GetWindow(dialog, GW_OWNER);
            if (expected == ErrorHandling::Retry)
                Screenshot::SaveWindow(dialog, L"error-prompt");
            Click(TaskDialogButton(dialog, button));
        }});
        EXPECT_EQ(expected, AskAboutGone(error));
        EXPECT_NE(std::wstring::npos, text.find(L"Import of file \"C:\\Import\\gone.txt\" failed with:"));
        EXPECT_NE(std::wstring::npos, text.find(L"File or folder does not exist"));
        EXPECT_NE(std::wstring::npos, text.find(L"How would you like to proceed?"));
        // The dialog must be owned by the window handed to RunPrompts, not by the worker or the
        // desktop.
        EXPECT_EQ(owner_->GetHwnd(), dialogOwner);
    }
}

// A work area as short as a small display's beside a taskbar: every button of the question lies
// whole inside its client area where it shows, and Tab brings the last one into view whole.
TEST_P(ErrorPromptPictures, InAShortWorkAreaEveryButtonLiesWholeInsideTheQuestion)
{
    // The shortest work area leaves the question not even its least text beside the buttons.
    for (const LONG height : {240, 120})
    {
        SCOPED_TRACE(testing::Message() << height << " px");
        // The work area stays short for the lifetime of area. InPlace confirms the change took
        // effect before any measurement depends on it.
        const DialogTest::ShortWorkArea area(0, height);
        ASSERT_TRUE(area.InPlace());
        const std::wstring picture = L"error-prompt-short-" + std::to_wstring(height) + L"-" + ThemeName();
        const std::vector<std::wstring> captions = {L"  &Retry this file", L"  S&kip this file", L"  &Stop import"};
        std::vector<std::string> found;
        // Problems are collected as strings, so one EXPECT_EQ against an empty list reports all of
        // them. The when prefix says at which moment each was found.
        const auto check = [&](HWND dialog, const std::string& when) {
            for (const std::string& beyond : DialogTest::BeyondTheWorkArea(dialog, area.Work()))
                found.push_back(when + beyond);
            for (const std::string& cut : DialogTest::CutAtThePaneEdges(dialog))
                found.push_back(when + cut);
            RECT client{};
            GetClientRect(dialog, &client);
            for (const std::wstring& caption : captions)
            {
                const HWND button = DialogTest::Descendant(dialog, L"Button", caption);
                const RECT bounds = DialogTest::InDialog(dialog, button);
                RECT inside{};
                // A button nested below the dialog is held to the client area only while it is
                // shown whole. For example, with the client bottom at 120 and a button spanning
                // 100 to 130, the intersection ends at 120, differs from the bounds, and is
                // reported.
                if (!button)
                    found.push_back(when + "there is no button " + WideToUtf8(caption));
                else if ((GetParent(button) == dialog || DialogTest::ShownWhole(button)) &&
                         (!IntersectRect(&inside, &bounds, &client) || !EqualRect(&inside, &bounds)))
                    found.push_back(when + "the button \"" + WideToUtf8(caption) + "\" at " + DialogTest::Text(bounds) +
                                    " lies beyond the client area " + DialogTest::Text(client));
            }
        };
        bool stopShown = false;
        // The steps run in turn. The first takes a picture, checks, and presses Tab. The second
        // presses Tab again. The third checks that focus and full view reached the last button,
        // then clicks it.
        DialogTest::Driver driver(
            L"Error", {[&](HWND dialog) {
                           Screenshot::SaveWindow(dialog, picture);
                           check(dialog, "");
                           DialogTest::PressKey(dialog, VK_TAB);
                       },
                       [&](HWND dialog) { DialogTest::PressKey(dialog, VK_TAB); },
                       [&](HWND dialog) {
                           const HWND stop = DialogTest::Descendant(dialog, L"Button", captions.back());
                           // True only if two Tabs moved focus onto Stop and scrolled it fully
                           // into view.
                           stopShown = GetFocus() == stop && DialogTest::ShownWhole(stop);
                           check(dialog, "with the focus on the last button: ");
                           Screenshot::SaveWindow(dialog, picture + L"-last");
                           Click(stop);
                       }});
        const auto missing = Condition(MakeImportError(FileDoesNotExist, L"File: C:\\Import\\gone.txt"));
        // Asks through the free function with no owner window. Clicking Stop must return Stop.
        EXPECT_EQ(ErrorHandling::Stop, PromptImportError(nullptr, gone, missing));
        EXPECT_EQ(found, std::vector<std::string>());
        EXPECT_TRUE(stopShown) << "Tab does not bring the last button into view";
    }
}

TEST_F(RunPromptsTest, ClosingTheErrorPromptSkipsTheFile)
{
    // Closes the dialog without choosing a button. The expected answer is Skip, not Stop.
    DialogTest::Driver driver(L"Error", {[&](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }});
    EXPECT_EQ(ErrorHandling::Skip, AskAboutGone(MakeImportError(FileDoesNotExist)));
}

TEST_F(RunPromptsTest, CancelledIsAnsweredWithStopWithoutAPrompt)
{
    // No Driver is set up, so a cancelled import must be answered with Stop by both entry points
    // without any dialog.
    EXPECT_EQ(ErrorHandling::Stop, AskAboutGone(MakeImportError(ImportCancelled)));
    EXPECT_EQ(ErrorHandling::Stop,
              PromptImportError(owner_->GetHwnd(), gone, Condition(MakeImportError(ImportCancelled))));
}

TEST_F(RunPromptsTest, AfterAStopNothingIsAskedAndTheRunIsToldToStop)
{
    // After RequestStop the error question answers Stop and the password question throws E_ABORT,
    // with no dialog. BeginRun clears the request.
    prompts_->RequestStop();
    EXPECT_EQ(ErrorHandling::Stop, AskAboutGone(MakeImportError(FileDoesNotExist)));
    EXPECT_EQ(E_ABORT, PasswordFailure());
    prompts_->BeginRun();
    EXPECT_FALSE(prompts_->StopRequested()) << "a new run starts without the old stop";
}

TEST_F(RunPromptsTest, AClosingWindowAnswersAtOnce)
{
    // Close counts as a stop request, so later questions get the same answers as after
    // RequestStop.
    prompts_->Close();
    EXPECT_TRUE(prompts_->StopRequested());
    EXPECT_EQ(ErrorHandling::Stop, AskAboutGone(MakeImportError(FileDoesNotExist)));
    EXPECT_EQ(E_ABORT, PasswordFailure());
}

TEST_F(RunPromptsTest, AGoneWindowAnswersAtOnce)
{
    // Once the owner window is destroyed, both questions are answered at once without a dialog.
    owner_.reset();
    EXPECT_EQ(ErrorHandling::Stop, AskAboutGone(MakeImportError(FileDoesNotExist)));
    EXPECT_EQ(E_ABORT, PasswordFailure());
}

TEST_F(RunPromptsTest, AQuestionWaitingWhenTheWindowGoesIsAnsweredCautiously)
{
    auto prompts = prompts_;
    // Uses a plain async worker instead of AskFromWorker, so this thread does not pump messages
    // and the posted question stays in the queue.
    auto answer = std::async(std::launch::async, [prompts] {
        return prompts->AskAboutError(gone, Condition(MakeImportError(FileDoesNotExist)));
    });
    // The question is posted but this thread has not run it yet: it waits in the window's queue.
    ASSERT_TRUE(Harness::PollUntil([&] {
        MSG posted{};
        // PM_NOREMOVE leaves the message where it is. This only waits until the worker's closure
        // reaches the owner's queue.
        return PeekMessageW(&posted, owner_->GetHwnd(), WM_RUNCLOSURE, WM_RUNCLOSURE, PM_NOREMOVE) != FALSE;
    })) << "the worker never asked";
    // Destroying the owner while the closure is still queued must give the worker Stop within ten
    // seconds rather than leave it waiting.
    owner_.reset();
    ASSERT_EQ(std::future_status::ready, answer.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(ErrorHandling::Stop, answer.get());
}

TEST_F(PasswordAnswers, UseForAllAnswersLaterFilesWithoutAskingUntilThePasswordFailsForOne)
{
    int dialogs = 0;
    std::wstring presetAfterFailure;
    bool useForAllAfterFailure = false;
    {
        // Three steps: type "first", tick use-for-all, then press OK.
        DialogTest::Driver driver(L"Password Required", {[&](HWND dialog) {
                                                             ++dialogs;
                                                             SetWindowTextW(Edit(dialog), L"first");
                                                         },
                                                         [&](HWND dialog) {
                                                             Click(Child(dialog, L"Button",
                                                                         L"&Use this password for all remaining PDF files"));
                                                         },
                                                         [&](HWND dialog) { Click(Child(dialog, L"Button", L"  &OK  ")); }});
        EXPECT_EQ(L"first", AskPassword());
    }
    // With use-for-all remembered, the next file gets the remembered password and no dialog opens.
    EXPECT_EQ(L"first", AskPassword()) << "no dialog for the next file";
    // The failed password "other" is not the remembered one, so the remembered one is returned,
    // still without asking.
    EXPECT_EQ(L"first", AskPassword(L"other")) << "another password failed: the remembered one is tried";
    {
        DialogTest::Driver driver(L"Password Required", {[&](HWND dialog) {
            ++dialogs;
            presetAfterFailure = UI::GetWindowTextString(Edit(dialog));
            useForAllAfterFailure = SendMessageW(Child(dialog, L"Button", L"&Use this password for all remaining PDF files"),
                                                 BM_GETCHECK, 0, 0) == BST_CHECKED;
            Click(Child(dialog, L"Button", L"Skip printout import for &this file"));
            Click(Child(dialog, L"Button", L"  &OK  "));
        }});
        // When the remembered password itself fails, the dialog opens again, preset with that
        // password and with use-for-all still ticked. Choosing skip returns nullopt.
        EXPECT_EQ(std::nullopt, AskPassword(L"first")) << "it failed for this file";
    }
    EXPECT_EQ(2, dialogs);
    EXPECT_EQ(L"first", presetAfterFailure);
    EXPECT_TRUE(useForAllAfterFailure);
    // The answer remembered after that skip is SkipThisFile with an empty password and use-for-all
    // cleared.
    EXPECT_EQ((PasswordAnswer{SkipThisFile, L"", false}), prompts_->RememberedAnswer());
}

TEST_F(PasswordAnswers, WithoutUseForAllEachFileAsksPresetWithTheLastAnswer)
{
    std::wstring preset;
    bool skipFilePreset = false;
    {
        DialogTest::Driver driver(L"Password Required", {[&](HWND dialog) {
                                                             SetWindowTextW(Edit(dialog), L"pw");
                                                             Click(Child(dialog, L"Button", L"  &OK  "));
                                                         }});
        EXPECT_EQ(L"pw", AskPassword());
    }
    {
        // The second file asks again, because use-for-all was never ticked. Its field is preset
        // with the last answer, "pw".
        DialogTest::Driver driver(L"Password Required", {[&](HWND dialog) {
            preset = UI::GetWindowTextString(Edit(dialog));
            Click(Child(dialog, L"Button", L"Skip printout import for &this file"));
            Click(Child(dialog, L"Button", L"  &OK  "));
        }});
        EXPECT_EQ(std::nullopt, AskPassword());
    }
    {
        DialogTest::Driver driver(L"Password Required", {[&](HWND dialog) {
            // The third dialog opens with skip-this-file already checked, carried over from the
            // second answer.
            skipFilePreset = SendMessageW(Child(dialog, L"Button", L"Skip printout import for &this file"), BM_GETCHECK,
                                          0, 0) == BST_CHECKED;
            Click(Child(dialog, L"Button", L"&Stop import"));
            Click(Child(dialog, L"Button", L"  &OK  "));
        }});
        // Choosing stop makes the question throw E_ABORT, and StopTheImport is remembered.
        EXPECT_EQ(E_ABORT, PasswordFailure()) << "stop import";
    }
    EXPECT_EQ(L"pw", preset);
    EXPECT_TRUE(skipFilePreset);
    EXPECT_EQ(StopTheImport, prompts_->RememberedAnswer().choice);
}

TEST_F(PasswordAnswers, SkipAllSkipsEveryLaterFileOfTheRunAndTheNextRunAsksAgain)
{
    {
        DialogTest::Driver driver(L"Password Required", {[&](HWND dialog) {
            Click(Child(dialog, L"Button", L"Skip printout import for &all password protected files"));
            Click(Child(dialog, L"Button", L"  &OK  "));
        }});
        // Skip-all returns nullopt now, and the two asks below return nullopt for later files with
        // or without a tried password.
        EXPECT_EQ(std::nullopt, AskPassword());
    }
    EXPECT_EQ(std::nullopt, AskPassword()) << "no dialog";
    EXPECT_EQ(std::nullopt, AskPassword(L"tried")) << "no dialog";

    // BeginRun resets the remembered answer to a default PasswordAnswer, so the next file asks
    // again.
    prompts_->BeginRun();
    EXPECT_EQ(PasswordAnswer{}, prompts_->RememberedAnswer());
    int dialogs = 0;
    DialogTest::Driver driver(L"Password Required", {[&](HWND dialog) {
        ++dialogs;
        Click(Child(dialog, L"Button", L"  &OK  "));
    }});
    // Pressing OK with an empty field gives an empty password, not nullopt.
    EXPECT_EQ(L"", AskPassword());
    EXPECT_EQ(1, dialogs);
}

// testing::Bool gives two runs, false and true, and ThemeTestName turns each into the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, ErrorPromptPictures, testing::Bool(), DialogTest::ThemeTestName);
