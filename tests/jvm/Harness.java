import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * Loads the app's classes and the check behind a class loader of their own, as an APK's
 * classes are loaded on the device, so the native side must find them through the app's
 * loader and not the system one. Usage: Harness APP_CLASSES CHECK_CLASSES CONTENT_DIR DATA_DIR
 */
public final class Harness {
    public static void main(String[] args) throws Exception {
        URL[] urls = {new File(args[0]).toURI().toURL(), new File(args[1]).toURI().toURL()};
        try (URLClassLoader app = new URLClassLoader(urls, ClassLoader.getPlatformClassLoader())) {
            Class<?> check = Class.forName("com.glimmerpop.check.GameLibCheck", true, app);
            Method run = check.getMethod("run", String.class, String.class);
            int failures = (Integer) run.invoke(null, args[2], args[3]);
            System.exit(failures == 0 ? 0 : 1);
        }
    }
}
