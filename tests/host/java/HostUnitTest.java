package com.quenbrook.marvolt;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/** The Java host's own rules: its command line, its usage log and its scripted answers. Exits 1 on a failure. */
public final class HostUnitTest {
    private static int failures;

    private HostUnitTest() {}

    private static void check(String what, boolean ok) {
        System.out.println((ok ? "ok   " : "FAIL ") + what);
        if (!ok) {
            failures++;
        }
    }

    private static String parseError(String... args) {
        try {
            HostOptions.parse(args);
            return null;
        } catch (IllegalArgumentException e) {
            return e.getMessage();
        }
    }

    static void commandLine() {
        HostOptions o = HostOptions.parse(new String[] {"--lang", "zh", "--size=960x640", "--data", "/x", "--cloud",
                "https://example.org"});
        check("options are read in both forms", o.language.equals("zh") && o.width == 960 && o.height == 640
                && o.dataFolder.equals("/x") && o.cloud.equals("https://example.org") && !o.help);
        check("they are handed on in the native form", String.join(" ", o.toNative())
                .equals("--lang zh --data /x --size 960x640 --cloud https://example.org"));
        HostOptions d = HostOptions.parse(new String[0]);
        check("defaults: 1136x640, no cloud, the locale's language",
                String.join(" ", d.toNative()).equals("--size 1136x640 --cloud off"));
        check("--help", HostOptions.parse(new String[] {"--help"}).help);
        String[][] bad = {{"--bogus"}, {"--lang", "fr"}, {"--size", "12x640"}, {"--size", "960by640"},
            {"--cloud", "ftp://x"}, {"--data"}, {"--data="}};
        for (String[] args : bad) {
            String error = parseError(args);
            check("refused: " + String.join(" ", args) + " (" + error + ")", error != null);
        }
    }

    static void usageLog() throws Exception {
        Path folder = Files.createTempDirectory("usage-log-test");
        UsageLog log = new UsageLog(folder.resolve("marvolt"));
        log.write("eventLog", "A\tB", "line\nbreak", "back\\slash");
        List<String> lines = Files.readAllLines(log.file(), StandardCharsets.UTF_8);
        check("a field with tabs and line breaks stays on its line", lines.size() == 1
                && lines.get(0).endsWith("\teventLog\tA\\tB\tline\\nbreak\tback\\\\slash"));
        String filler = "x".repeat(1000);
        for (int i = 0; i < 600; ++i) {
            log.write("eventLog", filler, Integer.toString(i));
        }
        Path older = folder.resolve("marvolt").resolve("usage.log.1");
        check("the log stays within its bound", Files.size(log.file()) <= UsageLog.MAX_BYTES
                && Files.size(older) <= UsageLog.MAX_BYTES);
        List<String> recent = Files.readAllLines(log.file(), StandardCharsets.UTF_8);
        check("the newest line is kept", recent.get(recent.size() - 1).endsWith("\t599"));
    }

    static void answers() {
        List<String> buttons = List.of("Grant", "Cancel");
        check("an answer by label", Questions.choose("cancel", buttons) == 1);
        check("an answer by index", Questions.choose("0", buttons) == 0);
        check("an answer that fits no button is no answer",
                Questions.choose("7", buttons) == -1 && Questions.choose("maybe", buttons) == -1);
        Questions scripted = new Questions("1, 0");
        int first = scripted.ask("t", "x", "A", "B");
        int second = scripted.ask("t", "x", "A", "B");
        int third = scripted.ask("t", "x", "A", "B");
        check("scripted answers come in order and the last repeats", first == 1 && second == 0 && third == 0);
    }

    public static void main(String[] args) throws Exception {
        commandLine();
        usageLog();
        answers();
        System.exit(failures == 0 ? 0 : 1);
    }
}
