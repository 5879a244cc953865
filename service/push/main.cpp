/*
 * A command-line tool that reads what it needs from the database of the running service and then
 * talks to it as an ordinary HTTPS client. The database yields the key of the app and the port
 * that the server recorded when it began to listen. The request goes to the push endpoint on this
 * machine, and the number of recipients is printed. Each failure goes to the error stream and ends
 * with a failing exit code.
 */
#include <iostream>

#include <CLI/CLI.hpp>
#include <httplib.h>

#include "base/hash.h"
#include "engine/system/application.h"
#include "platform/constants/constants.h"
#include "service/database.h"

using namespace tobrin;

// Sends a push to every player of the data folder's running service who takes them, with a fresh "notificationId":
//   tobrin-push Coins=50 ExtraMoves=2
int main(int argc, char** argv) {
  std::filesystem::path dataFolder, constants;
  std::string title = "A gift from Tobrin", body = "Open the game to collect it!";
  std::vector<std::string> pairs;
  CLI::App commandLine("Sends a push through the stand-in push service of the game's data folder.");
  commandLine.add_option("--data", dataFolder, "The game's data folder, whose service is running");
  commandLine.add_option("--constants", constants, "The constants that the game is started with");
  commandLine.add_option("--title", title, "The push's title, at most 64 characters");
  commandLine.add_option("--body", body, "Its text, at most 240 characters");
  commandLine.add_option("data", pairs, "KEY=VALUE pairs that the push carries, such as Coins=50");
  CLI11_PARSE(commandLine, argc, argv);

  try {
    // The constants have to be loaded before PUSHSERVICE_APP_ID is looked up below, or the key
    // would be sought for the wrong app.
    if (!constants.empty()) Constants::Load(constants);
    if (dataFolder.empty()) dataFolder = Application::DefaultDataFolder();
    const std::filesystem::path folder = dataFolder / "service";
    if (!std::filesystem::exists(folder / "service.db")) {
      std::cerr << "There is no service in " << dataFolder << "; start the game with ./play first.\n";
      return EXIT_FAILURE;
    }
    service::Database database(folder / "service.db");
    const std::string appId = Constants::Get("PUSHSERVICE_APP_ID");
    const auto key = database.FindOne("SELECT rest_key FROM push_apps WHERE app_id = ?", {appId});
    const auto port = database.FindOne("SELECT value FROM facts WHERE name = 'port'");
    if (!key || !port) {
      std::cerr << "The service in " << dataFolder << " has no push service yet; start the game with ./play first.\n";
      return EXIT_FAILURE;
    }

    Hashtable data{{"notificationId", NewGuid()}};
    for (const std::string& pair : pairs) {
      // Only the first equals sign separates: "Link=a=b" carries "a=b" under Link, and "Coins=" an
      // empty text, but "=50" has no key and stops the tool before anything is sent. Values stay
      // text, so 50 travels as "50".
      const size_t equals = pair.find('=');
      if (equals == std::string::npos || equals == 0) {
        std::cerr << "\"" << pair << "\" is no KEY=VALUE pair.\n";
        return EXIT_FAILURE;
      }
      data.Set(pair.substr(0, equals), pair.substr(equals + 1));
    }
    const std::string request =
        WriteJson(Hashtable{{"app_id", appId}, {"title", title}, {"body", body}, {"data", data}});

    httplib::SSLClient client("127.0.0.1", port->At("value").AsInt());
    // The service is checked against the certificate in its own folder, so another program that
    // has taken the port fails the handshake instead of receiving the key.
    client.set_ca_cert_path((folder / "certificate.pem").c_str());
    client.enable_server_certificate_verification(true);
    const auto answer =
        client.Post("/push/v1/notifications", {{"Authorization", "Basic " + key->At("rest_key").AsString()}}, request,
                    "application/json");
    // No answer means that no HTTP response came at all, whether the connection, the handshake or
    // the reading failed. A refusal by the service has a status and is handled below.
    if (!answer) {
      std::cerr << "The service of " << dataFolder << " does not answer; is the game running?\n";
      return EXIT_FAILURE;
    }
    if (answer->status != 200) {
      std::cerr << "The push service refused the push: " << answer->body << '\n';
      return EXIT_FAILURE;
    }
    const JsonValue sent = ParseJson(answer->body);
    // An answer without a whole number of recipients counts as 0.
    const auto recipients = sent["recipients"].TryInt().value_or(0);
    std::cout << "Sent to " << recipients << (recipients == 1 ? " player.\n" : " players.\n");
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    std::cerr << "The push was not sent: " << error.what() << '\n';
    return EXIT_FAILURE;
  }
}
