package com.glimmerpop.check;

import com.common.alumn.AlumnAdapter;
import com.common.android.DeviceInfo;
import com.common.android.permission.PermissionJNI;
import com.common.android.system.SystemFunction;
import com.common.android.system.SystemServices;
import com.common.camera.CameraDevice;
import com.common.camera.CameraInterface;
import com.glimmerpop.ContentReader;
import com.glimmerpop.GameLib;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The game's native library in a real JVM, driven the way the activity drives it: every call
 * the game makes back into the Java side is recorded here and checked, and every answer comes
 * from a Java thread of its own, late, as the platform's would.
 */
public final class GameLibCheck {
    private static final int WIDTH = 1136, HEIGHT = 640;
    private static final long STORAGE_AND_CAMERA = 8388608L;

    private static int failures;
    private static final List<String> calls = Collections.synchronizedList(new ArrayList<>());

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok    " : "FAIL  ") + what);
        if (!ok) failures++;
    }

    /** Frames at the display's pace, so the platform's late answers arrive in between. */
    private static void frames(double seconds) throws InterruptedException {
        for (int i = 0; i < Math.round(seconds * 60); i++) {
            GameLib.nativeFrame(1f / 60f);
            Thread.sleep(16);
        }
    }

    /** A finger put down on one node, taken to another and circled there. */
    private static boolean stir(String tool, String bowl) throws InterruptedException {
        float[] from = GameLib.nativeNodePixel(tool), to = GameLib.nativeNodePixel(bowl);
        if (from == null || to == null) return false;
        GameLib.nativeTouch(GameLib.TOUCH_DOWN, 0, from[0], from[1]);
        for (int i = 1; i <= 30; i++) {
            float t = i / 30f;
            GameLib.nativeTouch(GameLib.TOUCH_MOVE, 0, from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t);
            GameLib.nativeFrame(1f / 60f);
        }
        for (int i = 0; i < 120; i++) {
            double a = i * Math.PI / 15;
            GameLib.nativeTouch(GameLib.TOUCH_MOVE, 0, to[0] + (float) (60 * Math.cos(a)), to[1] + (float) (60 * Math.sin(a)));
            GameLib.nativeFrame(1f / 60f);
        }
        GameLib.nativeTouch(GameLib.TOUCH_UP, 0, to[0], to[1]);
        GameLib.nativeFrame(1f / 60f);
        return true;
    }

    private static void later(long millis, Runnable answer) {
        Thread t = new Thread(() -> {
            try {
                Thread.sleep(millis);
            } catch (InterruptedException e) {
                return;
            }
            answer.run();
        }, "platform-answer");
        t.start();
    }

    /** Taps the running screen's node by name; false when there is none. */
    private static boolean tapNode(String name) throws InterruptedException {
        float[] at = GameLib.nativeNodePixel(name);
        if (at == null) return false;
        GameLib.nativeTouch(GameLib.TOUCH_DOWN, 0, at[0], at[1]);
        GameLib.nativeFrame(1f / 60f);
        GameLib.nativeTouch(GameLib.TOUCH_UP, 0, at[0], at[1]);
        GameLib.nativeFrame(1f / 60f);
        return true;
    }

    // Answers the parental gate as a grown-up does: reads "Grown-ups: tap seven, two, five"
    // and taps those keys. False when no gate shows.
    private static boolean passGate() throws InterruptedException {
        frames(0.6);
        String question = GameLib.nativeNodeText("pop_Text");
        if (question == null || !question.startsWith("Grown-ups: tap ")) return false;
        List<String> words = List.of("zero", "one", "two", "three", "four", "five", "six", "seven",
                                     "eight", "nine");
        for (String word : question.substring("Grown-ups: tap ".length()).split(", "))
            if (!tapNode("btn_key" + words.indexOf(word.trim()))) return false;
        frames(0.6);
        return true;
    }

    private static long count(String prefix) {
        synchronized (calls) {
            return calls.stream().filter(c -> c.startsWith(prefix)).count();
        }
    }

    private static String last(String prefix) {
        synchronized (calls) {
            for (int i = calls.size() - 1; i >= 0; i--)
                if (calls.get(i).startsWith(prefix)) return calls.get(i);
        }
        return "";
    }

    /** The content folder read the way the asset manager would: by relative name only. */
    private static final class FolderReader implements ContentReader {
        final Path root;
        final AtomicInteger reads = new AtomicInteger();

        FolderReader(String dir) {
            root = Path.of(dir);
        }

        private Path at(String name) {
            return name.startsWith("/") || name.contains("..") ? null : root.resolve(name);
        }

        public boolean isFile(String name) {
            Path p = at(name);
            return p != null && Files.isRegularFile(p);
        }

        public boolean isFolder(String name) {
            Path p = at(name);
            return p != null && Files.isDirectory(p);
        }

        public byte[] read(String name) {
            Path p = at(name);
            try {
                byte[] data = p == null ? null : Files.readAllBytes(p);
                reads.incrementAndGet();
                return data;
            } catch (IOException e) {
                return null;
            }
        }

        public int countFiles(String name) {
            File[] files = isFolder(name) ? at(name).toFile().listFiles(File::isFile) : null;
            return files == null ? 0 : files.length;
        }
    }

    public static int run(String contentDir, String dataDir) throws Exception {
        GameLib.load();

        // The camera answers as it is told for each capture: a path, late and twice, or "".
        final String[] nextPicture = {""};
        CameraInterface.setDevice(new CameraDevice() {
            public void open() { calls.add("openCamera"); }
            public void close() { calls.add("closeCamera"); }
            public void switchFacing() { calls.add("switchCamera"); }
            public boolean isUsable() { return true; }
            public void capture() {
                calls.add("capture");
                String path = nextPicture[0];
                later(400, () -> CameraInterface.pictureCaptureNative(path));
                if (!path.isEmpty()) later(600, () -> CameraInterface.pictureCaptureNative(path));
            }
        });
        final boolean[] grant = {true};
        PermissionJNI permissions = new PermissionJNI((code, mask, answer) -> {
            calls.add("requestRuntimePermissions " + code + " " + mask);
            boolean granted = grant[0];
            later(200, () -> answer.give(granted));
        });
        Path pictures = Files.createDirectories(Path.of(dataDir, "pictures"));
        SystemFunction system = new SystemFunction(new SystemServices() {
            public String picturesRoot() {
                calls.add("getSdCardPath");
                return pictures.toString();
            }
            public void addToGallery(String path) { calls.add("refreshDCIM " + path); }
            public void share(String title, String text, String path) {
                calls.add("sendEmailAndFilePic " + title + "|" + text + "|" + path);
            }
        });
        AtomicInteger diagonalAsks = new AtomicInteger();
        DeviceInfo.setScreen(() -> {
            diagonalAsks.incrementAndGet();
            return 7.0f;
        });
        permissions.init();
        system.init();

        FolderReader reader = new FolderReader(contentDir);
        check(!GameLib.nativeCreate(0, 640, "", dataDir, reader, true), "a surface without width is refused");
        boolean started = GameLib.nativeCreate(WIDTH, HEIGHT, "", dataDir, reader, true);
        check(started, "the game starts on a " + WIDTH + "x" + HEIGHT + " surface");
        if (!started) return failures;
        check(!GameLib.nativeCreate(WIDTH, HEIGHT, "", dataDir, reader, true), "a second create is refused");

        frames(6);
        String first = GameLib.nativeScreenName();
        check(!first.isEmpty(), "a screen is running after 6 s of frames (" + first + ")");
        check(reader.reads.get() > 10, "content came through the content reader (" + reader.reads.get() + " files)");

        // Pause stops the frames, resume goes on; odd input is ignored.
        GameLib.nativePause();
        frames(1);
        GameLib.nativeResume();
        GameLib.nativeTouch(7, 0, 10, 10);
        GameLib.nativeTouch(GameLib.TOUCH_DOWN, 0, Float.NaN, 3);
        GameLib.nativeFrame(Float.NaN);
        GameLib.nativeFrame(-1);
        GameLib.nativeResize(WIDTH, HEIGHT);
        frames(0.5);
        check(!GameLib.nativeOpenScreen("NoSuchScreen"), "an unknown screen is refused");

        // Stirring asks the screen's diagonal, once.
        check(GameLib.nativeOpenScreen("MixLayer"), "the mixing screen opens");
        frames(3);
        check(stir("spoon", "mixLayer") && stir("spoon", "mixLayer"), "the spoon stirs the bowl");
        check(diagonalAsks.get() == 1, "getDiagonal asked once (" + diagonalAsks.get() + ")");

        // The photo screen: permission, a picture answered late and twice, the album pop-up.
        Path photo = Path.of(dataDir, "camera.jpg");
        Files.copy(Path.of(contentDir, "desktop", "camera_sample.jpg"), photo);
        nextPicture[0] = photo.toString();
        check(GameLib.nativeOpenScreen("CameraLayer"), "the photo screen opens");
        frames(2);
        check(count("openCamera") >= 1, "the camera was opened");
        check(tapNode("btn_photo"), "the photo button is on screen");
        frames(2);
        check(last("requestRuntimePermissions").equals("requestRuntimePermissions 1 " + STORAGE_AND_CAMERA),
              "the camera permission was asked (" + last("requestRuntimePermissions") + ")");
        check(count("capture") == 1, "one picture taken after the grant (" + count("capture") + ")");
        frames(3);
        check(GameLib.nativeNodePixel("btn_ablum") != null, "the album pop-up shows the picture");

        // Saving: refused first, nothing written; then granted, saved and listed in the gallery.
        grant[0] = false;
        tapNode("btn_ablum");
        frames(1.5);
        check(count("refreshDCIM") == 0, "a refused permission saves nothing");
        if (tapNode("btn_ok")) frames(1);  // the refusal's message, when it shows one
        grant[0] = true;
        check(tapNode("btn_ablum"), "the album button is still there after the refusal");
        frames(1.5);
        check(last("requestRuntimePermissions").equals("requestRuntimePermissions 1 " + STORAGE_AND_CAMERA),
              "the storage permission was asked for the album");
        String saved = last("refreshDCIM").replaceFirst("^refreshDCIM ", "");
        check(!saved.isEmpty() && saved.startsWith(pictures.toString()) && Files.isRegularFile(Path.of(saved)),
              "refreshDCIM names the saved picture (" + saved + ")");
        check(tapNode("btn_ok"), "the saved message has its OK button");
        frames(1);

        // Sharing: the share screen gets a title, a text and a file that exists.
        tapNode("btn_share");
        check(passGate(), "sharing asks the grown-ups' question first");
        frames(1.5);
        check(last("requestRuntimePermissions").equals("requestRuntimePermissions 2 " + STORAGE_AND_CAMERA),
              "the storage permission was asked for sharing");
        String[] share = last("sendEmailAndFilePic").replaceFirst("^sendEmailAndFilePic ", "").split("\\|", -1);
        check(share.length == 3 && !share[0].isEmpty() && Files.isRegularFile(Path.of(share[2])),
              "sendEmailAndFilePic has a title, a text and an existing file (" + String.join(" | ", share) + ")");

        // A failed picture: the camera answers "", no pop-up, the screen goes on.
        tapNode("btn_close");
        frames(2);
        nextPicture[0] = "";
        int capturesBefore = (int) count("capture");
        tapNode("btn_photo");
        frames(3);
        check(count("capture") == capturesBefore + 1, "a second picture was asked for");
        check(GameLib.nativeNodePixel("btn_ablum") == null, "an empty answer opens no album pop-up");

        // The album picker answered from a Java thread, with a picture and with nothing.
        later(0, () -> AlumnAdapter.resultPath(photo.toString()));
        later(50, () -> AlumnAdapter.resultPath(null));
        Thread.sleep(200);
        frames(1);
        GameLib.nativeBack();
        frames(1);
        check(!GameLib.nativeScreenName().isEmpty(), "the game survives the album answers and the back key");

        GameLib.nativeDestroy();
        GameLib.nativeFrame(1f / 60f);  // after the end: ignored
        System.out.println(failures == 0 ? "all checks passed" : failures + " checks failed");
        return failures;
    }

    private GameLibCheck() {}
}
