#pragma once
// libmosquitto's process-wide state: set up on the first call, released when the process ends.
// Every MQTT client of the programs calls it before its first use (TMqttClient does).

void mqtt_library_init();
