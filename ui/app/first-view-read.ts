// The script that the page build inlines at the top of the page: the stored settings
// and the token are asked for while the page is still being parsed.
import { sendFirstReading } from "@client/settings";

sendFirstReading();
