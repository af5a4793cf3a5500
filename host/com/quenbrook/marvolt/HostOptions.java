package com.quenbrook.marvolt;

import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The host's command line. Every option takes its value as the next argument or after an equals sign
 * ({@code --size 960x640}, {@code --size=960x640}). The parsed options are handed to the library again in a
 * plain form, which the library reads with the same rules.
 */
final class HostOptions {
    /** The window's size when none is given: the game's design size. */
    static final int DEFAULT_WIDTH = 1136;
    static final int DEFAULT_HEIGHT = 640;
    static final String USAGE = String.join("\n",
            "Usage: play [OPTION...]",
            "Starts Marvolt in a window.",
            "",
            "  --lang en|zh           language of the game's texts (default: the locale's; zh* is Chinese)",
            "  --data DIR             folder of the saved game (default: $XDG_DATA_HOME/marvolt,",
            "                         else ~/.local/share/marvolt)",
            "  --size WxH             window size (default: " + DEFAULT_WIDTH + "x" + DEFAULT_HEIGHT + ")",
            "  --cloud local|off|URL  the cloud service: the local one, none, or the one at URL (default: local;",
            "                         the host started by itself, without play, has none)",
            "  --help                 shows this text",
            "",
            "Escape is the back key; the mouse is the finger. Logs go to $XDG_STATE_HOME/marvolt",
            "(else ~/.local/state/marvolt).",
            "");

    static final int MIN_SIDE = 64;
    static final int MAX_SIDE = 16384;
    private static final Pattern SIZE = Pattern.compile("([0-9]{1,5})x([0-9]{1,5})");

    String language = "";
    String dataFolder = "";
    int width = DEFAULT_WIDTH;
    int height = DEFAULT_HEIGHT;
    String cloud = "off";
    boolean help;

    /** Reads the arguments; a bad option or value throws with a message that names it. */
    static HostOptions parse(String[] args) {
        HostOptions options = new HostOptions();
        for (int i = 0; i < args.length; ++i) {
            String arg = args[i];
            if (arg.equals("--help") || arg.equals("-h")) {
                options.help = true;
                continue;
            }
            String name = arg;
            String value = null;
            int equals = arg.indexOf('=');
            if (arg.startsWith("--") && equals > 0) {
                name = arg.substring(0, equals);
                value = arg.substring(equals + 1);
            }
            if (!isValued(name)) {
                throw new IllegalArgumentException("unknown option '" + arg + "'");
            }
            if (value == null) {
                if (i + 1 >= args.length) {
                    throw new IllegalArgumentException("option '" + name + "' needs a value");
                }
                value = args[++i];
            }
            options.set(name, value);
        }
        return options;
    }

    private static boolean isValued(String name) {
        return name.equals("--lang") || name.equals("--data") || name.equals("--size") || name.equals("--cloud");
    }

    private void set(String name, String value) {
        switch (name) {
            case "--lang" -> {
                if (!value.equals("en") && !value.equals("zh")) {
                    throw new IllegalArgumentException("--lang takes en or zh, not '" + value + "'");
                }
                language = value;
            }
            case "--data" -> {
                if (value.isEmpty()) {
                    throw new IllegalArgumentException("--data needs a folder");
                }
                dataFolder = value;
            }
            case "--size" -> setSize(value);
            default -> setCloud(value);
        }
    }

    private void setSize(String value) {
        Matcher m = SIZE.matcher(value);
        if (!m.matches()) {
            throw new IllegalArgumentException("--size takes WIDTHxHEIGHT, such as 1136x640, not '" + value + "'");
        }
        int w = Integer.parseInt(m.group(1));
        int h = Integer.parseInt(m.group(2));
        if (w < MIN_SIDE || h < MIN_SIDE || w > MAX_SIDE || h > MAX_SIDE) {
            throw new IllegalArgumentException(
                    "--size: each side must lie between " + MIN_SIDE + " and " + MAX_SIDE + ", not '" + value + "'");
        }
        width = w;
        height = h;
    }

    private void setCloud(String value) {
        if (!value.equals("local") && !value.equals("off") && !value.startsWith("http://")
                && !value.startsWith("https://")) {
            throw new IllegalArgumentException("--cloud takes local, off or an http(s) URL, not '" + value + "'");
        }
        cloud = value;
    }

    /** The options as the library's run function reads them. */
    String[] toNative() {
        List<String> out = new ArrayList<>();
        if (!language.isEmpty()) {
            out.add("--lang");
            out.add(language);
        }
        if (!dataFolder.isEmpty()) {
            out.add("--data");
            out.add(dataFolder);
        }
        out.add("--size");
        out.add(width + "x" + height);
        out.add("--cloud");
        out.add(cloud);
        return out.toArray(new String[0]);
    }
}
