package com.quenbrook.marvolt;

import java.time.Instant;
import java.time.temporal.ChronoUnit;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;

/**
 * The desktop host of the game library. It reads the command line, loads the library, reports the platform
 * before the renderer starts, and runs the engine on a thread of its own. The game calls the static methods
 * below on the engine's thread; each returns at once and the host thread does the work, answering through
 * the library's entry points. No store, advertiser or notification service exists on a desktop: purchases,
 * videos and the offer wall are stand-ins that ask the player and say what they are, and everything the game
 * reports goes to the usage log.
 */
public final class AppActivity {
    /** The host's version, as the game's cloud records carry it. */
    static final String VERSION = "1.0.0";
    /** Offer-wall stand-in rewards. */
    static final int OFFER_COINS = 50;
    static final int OFFER_DIAMONDS = 5;
    private static final long ENGINE_STACK_BYTES = 64L << 20;

    private static final ExecutorService HOST = Executors.newSingleThreadExecutor(task -> {
        Thread thread = new Thread(task, "marvolt-host");
        thread.setDaemon(true);
        return thread;
    });
    private static final Set<String> MISSING = ConcurrentHashMap.newKeySet();
    private static volatile UsageLog usage = new UsageLog(UsageLog.defaultFolder());
    private static volatile Questions questions = new Questions(null);

    private AppActivity() {}

    public static void main(String[] args) throws InterruptedException {
        HostOptions options;
        try {
            options = HostOptions.parse(args);
        } catch (IllegalArgumentException e) {
            System.err.println("marvolt: " + e.getMessage());
            System.err.print(HostOptions.USAGE);
            System.exit(2);
            return;
        }
        if (options.help) {
            System.out.print(HostOptions.USAGE);
            return;
        }
        questions = new Questions(System.getProperty("marvolt.host.answer"));
        loadLibrary(System.getProperty("marvolt.library", "marvolt"));
        enter("androidLollipop", AppActivity::androidLollipop);
        System.exit(runEngine(options));
    }

    private static void loadLibrary(String name) {
        try {
            System.loadLibrary(name);
        } catch (UnsatisfiedLinkError e) {
            System.err.println("marvolt: cannot load the game library '" + name + "' from "
                    + System.getProperty("java.library.path") + ": " + e.getMessage());
            System.exit(1);
        }
    }

    /** Runs the engine on its own thread until the window closes; the host thread then finishes its work. */
    private static int runEngine(HostOptions options) throws InterruptedException {
        int[] status = {1};
        Thread engine = new Thread(null, () -> {
            try {
                status[0] = nativeRun(options.toNative());
            } catch (UnsatisfiedLinkError e) {
                System.err.println("marvolt: the library has no engine host (" + e.getMessage() + ")");
            }
        }, "marvolt-engine", ENGINE_STACK_BYTES);
        engine.start();
        engine.join();
        HOST.shutdown();
        HOST.awaitTermination(2, TimeUnit.SECONDS);
        return status[0];
    }

    // ----- The library's entry points -----

    private static native void addPayment(int doneIndex);

    private static native void addCrystal(int amount);

    private static native void addCoin(int amount);

    private static native void addVideoReward();

    private static native void setVideoState(boolean ready);

    private static native void androidLollipop();

    private static native void setStateStart();

    private static native void setStateStop();

    // ----- The host glue of the engine -----

    private static native int nativeRun(String[] args);

    private static native int nativeAsk(String title, String text, String[] buttons);

    /** Calls one entry point, logging it; an entry the library lacks is said once and skipped. */
    private static void enter(String entry, Runnable call, Object... args) {
        usage.write(fields("answer", entry, args));
        try {
            call.run();
        } catch (UnsatisfiedLinkError e) {
            if (MISSING.add(entry)) {
                System.err.println("marvolt: the game library has no '" + entry + "' entry; skipping it");
                usage.write("missing", entry);
            }
        }
    }

    private static String[] fields(String kind, String name, Object... args) {
        String[] out = new String[args.length + 2];
        out[0] = kind;
        out[1] = name;
        for (int i = 0; i < args.length; ++i) {
            out[i + 2] = String.valueOf(args[i]);
        }
        return out;
    }

    /** Logs one call of the game on the host thread, then runs its work there. */
    private static void onHost(String method, Runnable work, Object... args) {
        String[] line = fields("call", method, args);
        try {
            HOST.execute(() -> {
                usage.write(line);
                work.run();
            });
        } catch (java.util.concurrent.RejectedExecutionException e) {
            // The engine has ended; nothing can be answered any more.
        }
    }

    /** Shows a message box over the game's window; -1 when it could not be shown. */
    static int askPlayer(String title, String text, String[] buttons) {
        try {
            return nativeAsk(title, text, buttons);
        } catch (UnsatisfiedLinkError e) {
            return -1;
        }
    }

    // ----- Lifecycle, called by the engine's thread -----

    /** The window was minimised: the application is in the background. */
    static void onNativePause() {
        onHost("pause", () -> enter("setStateStop", AppActivity::setStateStop));
    }

    /** The window is back: the application is in the foreground. */
    static void onNativeResume() {
        onHost("resume", () -> enter("setStateStart", AppActivity::setStateStart));
    }

    // ----- The host's methods, called by the game on the engine's thread -----

    public static void payment(int productIndex) {
        onHost("payment", () -> {
            int answer = questions.ask("Purchase (stand-in)",
                    "The game asks for " + Products.name(productIndex) + " (product " + productIndex
                            + ").\n\nNo store exists on the desktop and no money is charged.\n"
                            + "Grant the product?",
                    "Grant", "Cancel");
            int done = answer == 0 ? productIndex : -1;
            enter("addPayment", () -> addPayment(done), done);
        }, productIndex);
    }

    public static void broadcastStamina(int milliseconds) {
        String full = Instant.now().plusMillis(Math.max(0, milliseconds)).truncatedTo(ChronoUnit.SECONDS).toString();
        onHost("broadcastStamina", () -> {}, milliseconds, "stamina full at " + full);
    }

    public static void rateGame() {
        onHost("rateGame", () -> {});
    }

    public static void feedback() {
        onHost("feedback", () -> {});
    }

    public static void share() {
        onHost("share", () -> {});
    }

    public static void awardClaimed(int day) {
        onHost("awardClaimed", () -> {}, day);
    }

    public static String getAppVersion2() {
        return VERSION;
    }

    public static void showPromotion() {
        onHost("showPromotion", () -> {});
    }

    public static void showOfferwall() {
        onHost("showOfferwall", () -> {
            String coins = OFFER_COINS + " coins";
            String diamonds = OFFER_DIAMONDS + " diamonds";
            int answer = questions.ask("Offer wall (stand-in)",
                    "No offer wall exists on the desktop. This box stands in for one:\n"
                            + "take " + coins + " or " + diamonds + " for free, or nothing.",
                    coins, diamonds, "Nothing");
            if (answer == 0) {
                enter("addCoin", () -> addCoin(OFFER_COINS), OFFER_COINS);
            } else if (answer == 1) {
                enter("addCrystal", () -> addCrystal(OFFER_DIAMONDS), OFFER_DIAMONDS);
            } else {
                usage.write("answer", "none");
            }
        });
    }

    public static void playVideo() {
        onHost("playVideo", () -> {
            int answer = questions.ask("Rewarded video (stand-in)",
                    "No advertiser exists on the desktop. This box stands in for a short video:\n"
                            + "watching it to the end earns the video's reward.",
                    "Watched to the end", "Closed early");
            if (answer == 0) {
                enter("addVideoReward", AppActivity::addVideoReward);
            }
            enter("setVideoState", () -> setVideoState(true), true);
        });
    }

    public static void checkVideo() {
        onHost("checkVideo", () -> enter("setVideoState", () -> setVideoState(true), true));
    }

    public static void eventLog(String event, String key, String value) {
        onHost("eventLog", () -> {}, event, key, value);
    }
}
