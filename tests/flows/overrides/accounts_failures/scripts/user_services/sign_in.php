<html><head><title>502 Bad Gateway</title></head><body><h1>502 Bad Gateway</h1></body></html>
