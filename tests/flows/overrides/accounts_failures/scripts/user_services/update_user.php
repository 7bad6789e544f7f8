<html><body><h1>500 Internal Server Error</h1></body></html>
