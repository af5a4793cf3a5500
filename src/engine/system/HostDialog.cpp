/*
 * Lets another thread put a question to the player through a box that the engine thread shows. ask
 * lists the question, posts a function to the engine's queue and sleeps; that function shows the
 * box, records the choice and wakes the sleepers. One mutex guards the list, the open flag and the
 * fields of the questions. Questions must be opened first, and closing releases whoever still
 * waits with -1.
 */
#include "engine/system/HostDialog.h"

#include <SDL.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

#include "engine/system/HostMain.h"
#include "engine/system/MainThreadQueue.h"

namespace eng::host {
namespace detail {
namespace {

struct Question {
    bool answered = false;
    int answer = -1;
};

struct Questions {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    std::vector<std::shared_ptr<Question>> waiting;
};

Questions& questions() {
    static Questions q;
    return q;
}

void answer(const std::shared_ptr<Question>& question, int chosen) {
    Questions& q = questions();
    std::lock_guard lock(q.mutex);
    if (question->answered)
        return;
    question->answered = true;
    question->answer = chosen;
    std::erase(q.waiting, question);
    q.changed.notify_all();
}

bool isWaiting(const std::shared_ptr<Question>& question) {
    Questions& q = questions();
    std::lock_guard lock(q.mutex);
    return !question->answered;
}

}  // namespace

void openQuestions() {
    Questions& q = questions();
    std::lock_guard lock(q.mutex);
    q.open = true;
}

void closeQuestions() {
    Questions& q = questions();
    std::lock_guard lock(q.mutex);
    q.open = false;
    for (auto& question : q.waiting) question->answered = true;  // answer stays -1
    q.waiting.clear();
    q.changed.notify_all();
}

int showMessageBox(const std::string& title, const std::string& text,
                   const std::vector<std::string>& buttons) {
    if (buttons.empty())
        return -1;
    std::vector<SDL_MessageBoxButtonData> data(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        data[i].buttonid = static_cast<int>(i);
        data[i].text = buttons[i].c_str();
        data[i].flags = 0;
    }
    // With a single button, front and back are the same element, so `|=` leaves it with both the
    // Return and the Escape flag.
    data.front().flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    data.back().flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = SDL_GL_GetCurrentWindow();
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        std::fprintf(stderr, "marvolt: cannot show the box \"%s\" (%s); taking it as closed\n", title.c_str(),
                     SDL_GetError());
        return -1;
    }
    return chosen;
}

}  // namespace detail

int ask(const std::string& title, const std::string& text, const std::vector<std::string>& buttons) {
    auto question = std::make_shared<detail::Question>();
    detail::Questions& q = detail::questions();
    {
        std::lock_guard lock(q.mutex);
        if (!q.open)
            return -1;
        // Checking the flag and listing the question under one lock leaves closing no gap: either
        // it answers this question or its flag is seen above.
        q.waiting.push_back(question);
    }
    // Captured by value, because closing can let ask return before this function runs.
    runOnEngineThread([question, title, text, buttons] {
        // The box is shown before answer takes the mutex, so other threads can still ask while the
        // player decides.
        if (detail::isWaiting(question))
            detail::answer(question, detail::showMessageBox(title, text, buttons));
    });
    std::unique_lock lock(q.mutex);
    // notify_all wakes the askers of all questions, so each checks its own; the wait frees the
    // mutex meanwhile.
    q.changed.wait(lock, [&] { return question->answered; });
    return question->answer;
}

}  // namespace eng::host
