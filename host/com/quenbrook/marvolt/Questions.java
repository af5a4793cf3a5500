package com.quenbrook.marvolt;

import java.util.ArrayDeque;
import java.util.Deque;
import java.util.List;
import java.util.Locale;

/**
 * Asks the player through a message box over the game's window, or, when the host was started with
 * {@code -Dmarvolt.host.answer=A,B,...}, answers by itself: each question takes the next answer (a button's
 * index from 0 or its label, case ignored) and the last answer repeats. Host thread only.
 */
final class Questions {
    private final Deque<String> answers = new ArrayDeque<>();
    private String lastAnswer;

    Questions(String scripted) {
        if (scripted != null && !scripted.isBlank()) {
            for (String answer : scripted.split(",")) {
                answers.add(answer.trim());
            }
        }
    }

    boolean isScripted() {
        return !answers.isEmpty() || lastAnswer != null;
    }

    /** The index of the chosen button, or -1 when the question went unanswered. */
    int ask(String title, String text, String... buttons) {
        if (!isScripted()) {
            return AppActivity.askPlayer(title, text, buttons);
        }
        if (!answers.isEmpty()) {
            lastAnswer = answers.poll();
        }
        return choose(lastAnswer, List.of(buttons));
    }

    static int choose(String answer, List<String> buttons) {
        if (answer.matches("-?[0-9]{1,3}")) {
            int index = Integer.parseInt(answer);
            return index >= 0 && index < buttons.size() ? index : -1;
        }
        String wanted = answer.toLowerCase(Locale.ROOT);
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons.get(i).toLowerCase(Locale.ROOT).equals(wanted)) {
                return i;
            }
        }
        return -1;
    }
}
