package com.quenbrook.marvolt;

/** The products the game sells by index, named for the purchase stand-in. */
final class Products {
    private static final String[] NAMES = {
        "coin pack 1", "coin pack 2", "coin pack 3", "coin pack 4",
        "diamond pack 1", "diamond pack 2", "diamond pack 3", "diamond pack 4",
        "the month card", "the new-player pack", "the big pack", null,
        "the fifth team slot", "the sixth team slot",
    };

    private Products() {}

    static String name(int index) {
        if (index >= 0 && index < NAMES.length && NAMES[index] != null) {
            return NAMES[index];
        }
        return "an unknown product";
    }
}
