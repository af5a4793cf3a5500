package com.quenbrook.marvolt;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.time.Instant;
import java.time.temporal.ChronoUnit;

/**
 * The host's usage log: one line per call of the game and per answer of the host, as tab-separated fields
 * after a UTC time stamp. Fields are escaped so that a line is always one entry. The log is bounded: a line
 * that would take it past {@link #MAX_BYTES} first moves it to {@code usage.log.1} (replacing the older one).
 * A log that cannot be written is said once on standard error; the game goes on without it.
 */
final class UsageLog {
    static final long MAX_BYTES = 256 * 1024;

    private final Path file;
    private final Path older;
    private boolean failed;

    UsageLog(Path folder) {
        file = folder.resolve("usage.log");
        older = folder.resolve("usage.log.1");
    }

    /** {@code $XDG_STATE_HOME/marvolt} when that is an absolute path, else {@code ~/.local/state/marvolt}. */
    static Path defaultFolder() {
        String state = System.getenv("XDG_STATE_HOME");
        if (state != null && state.startsWith("/")) {
            return Paths.get(state, "marvolt");
        }
        return Paths.get(System.getProperty("user.home"), ".local", "state", "marvolt");
    }

    Path file() {
        return file;
    }

    synchronized void write(String... fields) {
        StringBuilder line = new StringBuilder(Instant.now().truncatedTo(ChronoUnit.SECONDS).toString());
        for (String field : fields) {
            line.append('\t').append(escape(field));
        }
        line.append('\n');
        byte[] bytes = line.toString().getBytes(StandardCharsets.UTF_8);
        try {
            Files.createDirectories(file.getParent());
            if (Files.exists(file) && Files.size(file) + bytes.length > MAX_BYTES) {
                Files.move(file, older, StandardCopyOption.REPLACE_EXISTING);
            }
            Files.write(file, bytes, StandardOpenOption.CREATE, StandardOpenOption.APPEND);
        } catch (IOException | SecurityException e) {
            if (!failed) {
                failed = true;
                System.err.println("marvolt: cannot write the usage log " + file + " (" + e.getMessage()
                        + "); going on without it");
            }
        }
    }

    /** Backslash, tab and line breaks become escapes; other control characters become spaces. */
    static String escape(String field) {
        if (field == null) {
            return "";
        }
        StringBuilder out = new StringBuilder(field.length());
        for (int i = 0; i < field.length(); ++i) {
            char c = field.charAt(i);
            switch (c) {
                case '\\' -> out.append("\\\\");
                case '\t' -> out.append("\\t");
                case '\n' -> out.append("\\n");
                case '\r' -> out.append("\\r");
                default -> out.append(Character.isISOControl(c) ? ' ' : c);
            }
        }
        return out.toString();
    }
}
